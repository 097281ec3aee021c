#pragma once

#include <QString>
#include <QStringList>

// The program's command line: tinora [FILE...], plus --help and --version.
struct CommandLine {
    enum class Outcome { Run, Help, Version, BadUsage };

    Outcome outcome = Outcome::Run;
    QStringList files; // absolute paths, in the order given
    QString text;      // the help or version text, or the error with a usage line

    // arguments[0] is the program, as QCoreApplication::arguments() gives it. Needs the
    // application object, which names the program and its version.
    static CommandLine parse(const QStringList &arguments);

    // Prints the help or the version on standard output, or the error on standard error,
    // and returns the exit status: 0, or 2 for bad usage.
    int report() const;
};
