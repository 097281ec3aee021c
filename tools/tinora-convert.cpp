// tinora-convert [--quiet] IN OUT: loads IN the way the editor opens a file and saves OUT
// the way it saves one: .rtf as rich text, .txt as plain text, .html as the editor's HTML.
// What the file held that could not be read is told on standard error, unless --quiet.

#include "DocumentFile.h"
#include "RichTextBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

namespace {

void useOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int fail(const QString &message)
{
    std::fprintf(stderr, "tinora-convert: %s\n", qPrintable(message));
    return EXIT_FAILURE;
}

bool save(const RichTextBox &editor, const QString &path, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        return editor.SaveFile(path, RichTextBox::FileType::RichText, error);
    if (suffix == QLatin1String("txt"))
        return editor.SaveFile(path, RichTextBox::FileType::PlainText, error);
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return documentfile::write(path, editor.toHtml().toUtf8(), error);
    *error =
        QStringLiteral("cannot tell the output type of \"%1\": use .rtf, .txt or .html").arg(path);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool quiet = args.removeAll(QStringLiteral("--quiet")) > 0;
    if (args.size() != 3)
        return fail(QStringLiteral("usage: tinora-convert [--quiet] IN OUT (OUT ends in .rtf, "
                                   ".txt or .html)"));
    // The reader's warnings are told below, once each, rather than logged as well.
    QLoggingCategory::setFilterRules(QStringLiteral("tinora.rtf.warning=false"));
    RichTextBox editor;
    QString error;
    if (!editor.setFileName(args.at(1), &error))
        return fail(error);
    if (!quiet) {
        for (const QString &warning : editor.loadWarnings())
            std::fprintf(stderr, "tinora-convert: %s: %s\n", qPrintable(args.at(1)),
                         qPrintable(warning));
    }
    if (!save(editor, args.at(2), &error))
        return fail(error);
    return EXIT_SUCCESS;
}
