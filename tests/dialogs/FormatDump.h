#pragma once

#include <QDebug>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

// Every character format of a document exactly, one line per paragraph (its own character
// format, which is that of the paragraph mark before it) and per run, for comparing a document
// before and after.
inline QStringList formatsOf(const QTextDocument *document)
{
    QStringList formats;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString line;
        QDebug(&line) << "block" << block.blockNumber() << block.charFormat().properties();
        formats << line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            line.clear();
            QDebug(&line) << it.fragment().position() << it.fragment().length()
                          << it.fragment().charFormat().properties();
            formats << line;
        }
    }
    return formats;
}
