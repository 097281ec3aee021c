// tinora-convert: loads documents the way the editor opens a file and saves them the way it
// saves one. It never asks anything: every outcome is an exit status and a message on
// standard error.
//
//   tinora-convert [--quiet] [--to TYPE] IN OUT   IN or OUT "-": standard input or output
//   tinora-convert [--quiet] --to TYPE --outdir DIR FILE...
//
// Output types: rtf (rich text), txt (plain text), html (the editor's HTML, for inspection)
// and pdf (printed the way the Print command prints, on the default paper with one-inch
// margins).
//
// What a file held that could not be read or shown is told on standard error, unless --quiet.

#include "DocumentFile.h"
#include "RichTextBox.h"
#include "modImprimir.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Converts one document, or a list of them, by loading it into a RichTextBox the way the editor
// opens a file and handing it to the save function of the chosen output type. main() parses the
// options, takes the type from --to or else from OUT's suffix, and then calls convert() for one IN
// and OUT or convertInto() for --outdir. When IN or OUT is standard input or output, the data
// passes through a Scratch folder so the load and save code only ever sees file paths. Every path
// ends in one of these Status values, which main() returns as the exit status.
enum Status { Converted = 0, UnreadableInput = 1, BadUsage = 2, UnwritableOutput = 3 };

// Compared literally with IN and OUT, so only a bare "-" means a standard stream; a file of that
// name must be given another way, such as "./-".
const QString standardStream = QStringLiteral("-");

using SaveFunction = bool (*)(RichTextBox &editor, const QString &path, QString *error);

// These four wrappers share the SaveFunction signature so the outputTypes table can hold any of
// them.
bool saveRichText(RichTextBox &editor, const QString &path, QString *error)
{
    return editor.SaveFile(path, RichTextBox::FileType::RichText, error);
}

bool savePlainText(RichTextBox &editor, const QString &path, QString *error)
{
    return editor.SaveFile(path, RichTextBox::FileType::PlainText, error);
}

// HTML does not go through SaveFile: the editor's own HTML is encoded as UTF-8 and written as it
// stands.
bool saveHtml(RichTextBox &editor, const QString &path, QString *error)
{
    return documentfile::write(path, editor.toHtml().toUtf8(), error);
}

bool savePdf(RichTextBox &editor, const QString &path, QString *error)
{
    return modImprimir::printToPdf(editor, path, error);
}

struct OutputType {
    QLatin1String name;  // for --to, and the suffix of the files --outdir writes
    QLatin1String alias; // another suffix that names the type, if any
    SaveFunction save;
};

// One row per output type.
const OutputType outputTypes[] = {
    {QLatin1String("rtf"), QLatin1String(), saveRichText},
    {QLatin1String("txt"), QLatin1String(), savePlainText},
    {QLatin1String("html"), QLatin1String("htm"), saveHtml},
    {QLatin1String("pdf"), QLatin1String(), savePdf},
};

// Matching ignores case, so "PDF" finds pdf and "HTM" finds html through its alias. The
// empty-alias check matters because a suffixless OUT gives an empty name, which would otherwise
// match the first row's empty alias and quietly pick rtf.
const OutputType *findType(const QString &name)
{
    const QString wanted = name.toLower();
    for (const OutputType &type : outputTypes) {
        if (wanted == type.name || (!type.alias.isEmpty() && wanted == type.alias))
            return &type;
    }
    return nullptr;
}

// Lists the types in table order, "rtf, txt, html, pdf", for the --to help and the unknown-type
// error.
QString typeNames()
{
    QStringList names;
    for (const OutputType &type : outputTypes)
        names.append(type.name);
    return names.join(QStringLiteral(", "));
}

void report(const QString &message)
{
    std::fprintf(stderr, "tinora-convert: %s\n", qPrintable(message));
}

// Returns BadUsage so callers can return its result straight from main().
int usageError(const QString &message)
{
    report(message);
    std::fprintf(stderr, "Usage: tinora-convert [--quiet] [--to TYPE] IN OUT\n"
                         "       tinora-convert [--quiet] --to TYPE --outdir DIR FILE...\n"
                         "Try 'tinora-convert --help' for more information.\n");
    return BadUsage;
}

void useOffscreenPlatform()
{
    // A converter has no windows to show: it runs the same with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Standard input and output pass through files in a private folder, so they are read and
// written exactly as files are.
class Scratch {
public:
    // The temporary folder is made on first use only, so a conversion with no standard stream
    // creates none. An empty path means the folder could not be made, and both callers treat it as
    // a failure.
    QString path(const QString &name)
    {
        if (!m_dir)
            m_dir = std::make_unique<QTemporaryDir>();
        return m_dir->isValid() ? m_dir->filePath(name) : QString();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Copies standard input into the scratch file in 1 MiB chunks, keeping a running total so input
// over documentfile::maxFileSize is refused before that chunk is written. Empty input leaves an
// empty file.
bool copyStandardInput(const QString &path, QString *error)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read standard input: %1").arg(in.errorString());
        return false;
    }
    QFile copy(path);
    if (path.isEmpty() || !copy.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot keep standard input in a temporary file: %1")
                     .arg(copy.errorString());
        return false;
    }
    qint64 total = 0;
    while (true) {
        const QByteArray chunk = in.read(qint64(1) << 20);
        if (chunk.isEmpty())
            break;
        total += chunk.size();
        if (total > documentfile::maxFileSize) {
            *error = QStringLiteral("standard input is larger than %1 MB")
                         .arg(documentfile::maxFileSize >> 20);
            return false;
        }
        if (copy.write(chunk) != chunk.size()) {
            *error = QStringLiteral("cannot keep standard input in a temporary file: %1")
                         .arg(copy.errorString());
            return false;
        }
    }
    return copy.flush();
}

// The saved file is read whole into memory and then written to standard output in one call.
bool copyToStandardOutput(const QString &path, QString *error)
{
    QByteArray data;
    if (!documentfile::read(path, data, error))
        return false;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush()) {
        *error = QStringLiteral("cannot write standard output: %1").arg(out.errorString());
        return false;
    }
    return true;
}

// The file is loaded by setFileName, just as when the editor opens it. Only a failed load gives
// UnreadableInput; warnings and the load notice are reported but still count as Converted.
int load(RichTextBox &editor, const QString &in, Scratch &scratch, bool quiet)
{
    QString path = in;
    QString error;
    if (in == standardStream) {
        path = scratch.path(QStringLiteral("standard-input"));
        if (!copyStandardInput(path, &error)) {
            report(error);
            return UnreadableInput;
        }
    }
    if (!editor.setFileName(path, &error)) {
        // Reader errors for standard input name the stream, because the scratch path would mean
        // nothing to the user.
        report(in == standardStream ? QStringLiteral("standard input: %1").arg(error) : error);
        return UnreadableInput;
    }
    // --quiet hides only what the reader could not read or show; load and save failures are still
    // reported.
    if (quiet)
        return Converted;
    const QString name = in == standardStream ? QStringLiteral("standard input") : in;
    for (const QString &warning : editor.loadWarnings())
        report(QStringLiteral("%1: %2").arg(name, warning));
    if (!editor.LoadNotice().isEmpty())
        report(editor.LoadNotice());
    return Converted;
}

int save(RichTextBox &editor, const QString &out, const OutputType &type, Scratch &scratch)
{
    QString error;
    if (out != standardStream) {
        if (type.save(editor, out, &error))
            return Converted;
        report(error);
        return UnwritableOutput;
    }
    // The scratch file carries the type's suffix, for example "standard-output.pdf", before it is
    // copied to standard output.
    const QString path = scratch.path(QStringLiteral("standard-output.") + type.name);
    if (path.isEmpty() || !type.save(editor, path, &error) || !copyToStandardOutput(path, &error)) {
        // The error text can be empty only when the scratch path was empty, so that case gets its
        // own message.
        report(error.isEmpty() ? QStringLiteral("cannot make a temporary file") : error);
        return UnwritableOutput;
    }
    return Converted;
}

int convert(const QString &in, const QString &out, const OutputType &type, bool quiet)
{
    // A fresh Scratch and editor for each conversion, so each file starts from an empty document
    // and its temporary folder goes when convert() returns.
    Scratch scratch;
    RichTextBox editor;
    if (const int status = load(editor, in, scratch, quiet); status != Converted)
        return status;
    return save(editor, out, type, scratch);
}

// Every file is tried; the status is the first failure's.
int convertInto(const QString &folder, const QStringList &files, const OutputType &type, bool quiet)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        report(QStringLiteral("cannot make the folder \"%1\"").arg(folder));
        return UnwritableOutput;
    }
    int result = Converted;
    QHash<QString, QString> writtenFrom; // output -> the input it was converted from
    for (const QString &file : files) {
        // completeBaseName drops only the last suffix: "notes.v2.rtf" with --to txt becomes
        // DIR/notes.v2.txt.
        const QString out = QDir(folder).filePath(QFileInfo(file).completeBaseName() +
                                                  QLatin1Char('.') + type.name);
        // Keys are absolute paths, so "a/x.rtf" and "b/x.txt" both map to DIR/x.txt; the second is
        // refused rather than overwriting the first. Only successful conversions are recorded, so
        // a later file may still take a name whose first attempt failed.
        const QString key = QFileInfo(out).absoluteFilePath();
        int status = Converted;
        if (writtenFrom.contains(key)) {
            report(QStringLiteral("\"%1\" is not converted: \"%2\" was written from \"%3\"")
                       .arg(file, out, writtenFrom.value(key)));
            status = UnwritableOutput;
        } else {
            status = convert(file, out, type, quiet);
            if (status == Converted)
                writtenFrom.insert(key, file);
        }
        // Later failures never replace the first one's status.
        if (result == Converted)
            result = status;
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // Must run before QApplication is constructed, since the platform is chosen then.
    useOffscreenPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tinora-convert"));
    QApplication::setApplicationVersion(QStringLiteral(TINORA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts documents the way Tinora opens and saves them: Rich Text Format or plain\n"
        "text in; rich text, plain text or HTML out. IN or OUT \"-\" is standard input or\n"
        "standard output. The output type is TYPE, or else OUT's suffix (.rtf, .txt, .html).\n"
        "With --outdir, each FILE is written to DIR under its own name with TYPE's suffix.\n"
        "\n"
        "Exit status: 0 converted, 1 an input cannot be read, 2 bad usage,\n"
        "3 an output cannot be written."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    parser.addVersionOption();
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("The output type: %1.").arg(typeNames()),
                                QStringLiteral("TYPE"));
    const QCommandLineOption outdir(QStringLiteral("outdir"),
                                    QStringLiteral("Converts every FILE into the folder DIR."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"),
        QStringLiteral("Tells nothing of what the files held that could not be read or shown."));
    parser.addOption(to);
    parser.addOption(outdir);
    parser.addOption(quiet);
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("The document to read."),
                                 QStringLiteral("IN OUT"));
    parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The file to write."),
                                 QStringLiteral("| --to TYPE --outdir DIR FILE..."));

    // parse() rather than process(), so that a bad command line is reported by usageError() and
    // exits with BadUsage.
    if (!parser.parse(app.arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return Converted;
    }
    // The version option is looked up by name because addVersionOption()'s return value is not
    // kept.
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("tinora-convert %s\n", TINORA_VERSION);
        return Converted;
    }

    // The reader's warnings are told once each by load(), rather than logged as well.
    QLoggingCategory::setFilterRules(QStringLiteral("tinora.rtf.warning=false"));
    const bool isQuiet = parser.isSet(quiet);

    const OutputType *type = nullptr;
    if (parser.isSet(to)) {
        type = findType(parser.value(to));
        if (!type)
            return usageError(QStringLiteral("unknown output type \"%1\": use %2")
                                  .arg(parser.value(to), typeNames()));
    }
    const QStringList files = parser.positionalArguments();

    // With --outdir, every positional argument is an input file, so OUT plays no part.
    if (parser.isSet(outdir)) {
        if (!type)
            return usageError(QStringLiteral("--outdir needs --to TYPE"));
        if (files.isEmpty())
            return usageError(QStringLiteral("--outdir needs at least one FILE"));
        if (files.contains(standardStream))
            return usageError(QStringLiteral("--outdir converts files, not standard input"));
        return convertInto(parser.value(outdir), files, *type, isQuiet);
    }

    // Without --outdir, exactly IN and OUT are needed.
    if (files.size() != 2)
        return usageError(QStringLiteral("give one IN and one OUT"));
    const QString &out = files.at(1);
    if (!type) {
        // Standard output has no suffix from which to take a type.
        if (out == standardStream)
            return usageError(QStringLiteral("name the type of standard output with --to"));
        // A suffix such as "HTM" in "page.HTM" still finds html, since findType ignores case and
        // checks the alias.
        type = findType(QFileInfo(out).suffix());
        if (!type)
            return usageError(QStringLiteral("cannot tell the output type of \"%1\": use --to, "
                                             "or a name ending in .rtf, .txt or .html")
                                  .arg(out));
    }
    return convert(files.at(0), out, *type, isQuiet);
}
