/*
 * Turns the program's arguments into one of four outcomes and, for all but running, the text to
 * print; report then writes that text to the matching stream and gives the exit status. The parser
 * is driven with parse() rather than process(), so nothing is printed and the program never exits
 * during parsing; the caller decides what happens next.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {
constexpr int badUsageStatus = 2;
const char *const program = "tinora";
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A small word processor for Rich Text Format and plain text files.\n"
                       "Each FILE opens in a document window of its own, after \"Document 1\", "
                       "as File > Open would open it."));
    // Not addHelpOption(): its --help-all lists toolkit options that have no meaning here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A file to open: rich text or plain text."),
                                 QStringLiteral("[FILE...]"));

    CommandLine line;
    // Checked first, so a bad option wins over help: "--help --bogus" reports bad usage with
    // status 2.
    if (!parser.parse(arguments)) {
        line.outcome = Outcome::BadUsage;
        line.text = QStringLiteral("%1: %2\nUsage: %1 [options] [FILE...]\nTry '%1 --help' for "
                                   "more information.\n")
                        .arg(QLatin1String(program), parser.errorText());
        return line;
    }
    // Help is tested before version, so giving both prints only the help.
    if (parser.isSet(help)) {
        line.outcome = Outcome::Help;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.outcome = Outcome::Version;
        line.text = QStringLiteral("%1 %2\n").arg(QLatin1String(program),
                                                  QCoreApplication::applicationVersion());
        return line;
    }
    const QDir current = QDir::current();
    // Each path is made absolute against the current directory and tidied, so "../a.rtf" names
    // a.rtf in the current directory's parent.
    for (const QString &file : parser.positionalArguments())
        line.files.append(QDir::cleanPath(current.absoluteFilePath(file)));
    return line;
}

int CommandLine::report() const
{
    // Encoded for the local 8-bit encoding; a Run outcome has empty text, so nothing is written
    // and the status is 0.
    const QByteArray bytes = text.toLocal8Bit();
    std::FILE *stream = outcome == Outcome::BadUsage ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushed so the text is out before the caller exits with the returned status.
    std::fflush(stream);
    return outcome == Outcome::BadUsage ? badUsageStatus : 0;
}
