#include "CommonDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <memory>

QStringList CommonDialog::filterList(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i);
        const QString pattern = parts.at(i + 1);
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        // The toolkit reads the pattern from the parentheses; descriptions here already
        // carry it, so only add it when one does not.
        if (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
            entries << description;
        else
            entries << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return entries;
}

void CommonDialog::show(FileDialogRequest::Mode mode)
{
    FileDialogRequest request;
    request.mode = mode;
    request.title = DialogTitle;
    request.filters = filterList(Filter);
    request.initialDir = InitDir;
    request.fileName = FileName;
    request.filterIndex = FilterIndex;

    const FileDialogResult result = m_runner.run(request);
    FileName = result.accepted ? result.fileName : QString();
    if (result.filterIndex >= 1)
        FilterIndex = result.filterIndex;
}

namespace {
// The toolkit's save dialog swaps the extension of the name typed for the one of each type
// the user picks. Names are taken exactly as the user gives them, so the name from just
// before the pick is put back once the dialog has handled it.
void keepTypedNameOnTypeChange(QFileDialog &dialog)
{
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!types || !name)
        return;
    auto before = std::make_shared<QString>();
    const auto remember = [name, before] { *before = name->text(); };
    // Both come before the activation: an index change from the keys, a highlight from the list.
    QObject::connect(types, &QComboBox::currentIndexChanged, name, remember);
    QObject::connect(types, &QComboBox::highlighted, name, remember);
    // Connected after the dialog's own handler, so it runs after it.
    QObject::connect(types, &QComboBox::activated, name, [name, before] {
        if (name->text() != *before)
            name->setText(*before);
    });
}

// "*.*" stands for every file, but the toolkit matches it against names with a dot only:
// a document saved without an extension would not be listed. List every file instead.
void listEveryFileForAllFiles(QFileDialog &dialog)
{
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!model)
        return;
    const auto apply = [model](const QString &type) {
        if (type.endsWith(QLatin1String("(*.*)")))
            model->setNameFilters({QStringLiteral("*")});
    };
    // Raised after the dialog has set the type's own patterns.
    QObject::connect(&dialog, &QFileDialog::filterSelected, model, apply);
    apply(dialog.selectedNameFilter());
}

// The 1-based position shown preselected: the one asked for, within the list.
int shownPosition(const FileDialogRequest &request)
{
    const int count = int(std::max<qsizetype>(1, request.filters.size()));
    return std::clamp(request.filterIndex, 1, count);
}

void prepare(QFileDialog &dialog, const FileDialogRequest &request)
{
    dialog.setObjectName(QStringLiteral("cmmArquivo"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(request.mode == FileDialogRequest::Mode::Save ? QFileDialog::AcceptSave
                                                                       : QFileDialog::AcceptOpen);
    // No existence check: any name the user types is returned as it is.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    if (!request.filters.isEmpty())
        dialog.selectNameFilter(request.filters.at(shownPosition(request) - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    keepTypedNameOnTypeChange(dialog);
    listEveryFileForAllFiles(dialog);
}

// The position of the type selected at the end. A type left as shown keeps the position
// asked for, even one beyond this list, so the next list preselects it again.
int selectedPosition(const QFileDialog &dialog, const FileDialogRequest &request)
{
    const qsizetype chosen = request.filters.indexOf(dialog.selectedNameFilter());
    if (chosen < 0 || chosen == shownPosition(request) - 1)
        return request.filterIndex;
    return int(chosen) + 1;
}
} // namespace

FileDialogResult QtFileDialogRunner::run(const FileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.initialDir);
    prepare(dialog, request);

    FileDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (result.accepted)
        result.fileName = dialog.selectedFiles().constFirst();
    result.filterIndex = selectedPosition(dialog, request);
    return result;
}
