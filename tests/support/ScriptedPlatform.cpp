#include "ScriptedPlatform.h"

#include <utility>

namespace {
// Picks the answer of the default button, counted from 0; for example, YesNoCancel with
// defaultButton 2 gives Cancel, and any value other than 1 or 2 gives Yes.
MessageAnswer defaultAnswer(const MessageBoxRequest &request)
{
    switch (request.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return request.defaultButton == 1 ? MessageAnswer::Cancel : MessageAnswer::Ok;
    case MessageButtons::YesNoCancel:
        return request.defaultButton == 1   ? MessageAnswer::No
               : request.defaultButton == 2 ? MessageAnswer::Cancel
                                            : MessageAnswer::Yes;
    }
    // Reached only for a buttons value the switch does not list.
    return MessageAnswer::Ok;
}
} // namespace

MessageAnswer ScriptedMessageBoxes::show(const MessageBoxRequest &request)
{
    shown.append(request);
    // Runs after the request is recorded and before the answer is given, so the test can act while
    // the box counts as open.
    if (whileShown)
        whileShown();
    return answers.isEmpty() ? defaultAnswer(request) : answers.dequeue();
}

FileDialogResult ScriptedFileDialog::run(const FileDialogRequest &request)
{
    requests.append(request);
    if (results.isEmpty())
        return {false, QString(), request.filterIndex};
    FileDialogResult result = results.dequeue();
    // A queued position of 0 or less keeps the request's, which is what queueCancel's default of 0
    // relies on.
    if (result.filterIndex <= 0)
        result.filterIndex = request.filterIndex;
    return result;
}

void ScriptedFileDialog::queueAccept(const QString &path, int filterIndex)
{
    results.enqueue({true, path, filterIndex});
}

void ScriptedFileDialog::queueCancel(int filterIndex)
{
    results.enqueue({false, QString(), filterIndex});
}

void ScriptedSystemDate::setDate(const QDate &date, const QDate &today, Done done)
{
    requests.append(date);
    todays.append(today);
    // accept is read when the answer runs, not when the request is made, so a held answer follows
    // any change the test makes in between; an invalid date is always refused.
    pending = [this, done = std::move(done), date] { done(accept && date.isValid()); };
    if (!holdAnswers)
        answer();
}

bool ScriptedSystemDate::answer()
{
    if (!pending)
        return false;
    // pending is cleared before running, so a done callback that calls setDate again keeps its new
    // pending answer.
    const auto run = std::exchange(pending, nullptr);
    run();
    return true;
}

void ScriptedPictureClipboard::clear()
{
    calls.append(QStringLiteral("clear"));
    picture = QImage();
}

void ScriptedPictureClipboard::setPicture(const QImage &newPicture)
{
    calls.append(QStringLiteral("setPicture"));
    picture = newPicture;
    if (whenSet)
        whenSet();
}

void ScriptedKeyStrokes::queue(QKeyCombination key)
{
    queued.append(key);
    if (whenQueued)
        whenQueued();
}

std::optional<QColor> ScriptedColorDialog::run(const QColor &current)
{
    shownWith.append(current);
    return answers.isEmpty() ? std::nullopt : answers.dequeue();
}

ScriptedPlatform::ScriptedPlatform()
{
    services.messageBoxes = &messageBoxes;
    services.fileDialog = &fileDialog;
    services.clock = &clock;
    services.systemDate = &systemDate;
    services.keyLocks = &keyLocks;
    services.pictureClipboard = &pictureClipboard;
    services.keyStrokes = &keyStrokes;
    services.screenFonts = &screenFonts;
    services.colorDialog = &colorDialog;
    services.endProgram = [this] { ++endProgramCalls; };
}
