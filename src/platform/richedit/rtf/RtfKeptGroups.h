#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <functional>

namespace rtf {

// The font and colour tables of the file that groups kept as they were read (headers,
// footers, footnotes, information) were written with: their font and colour numbers
// name entries of these tables.
struct KeptTables {
    struct Font {
        QString name;
        int charset = -1; // \fcharsetN; -1: none given, the text is in the file's code page
    };
    QHash<int, Font> fonts;
    QList<QColor> colors; // an invalid colour is "auto"
    int codepage = 1252;  // the file's (\ansicpgN)
};

// Gives a kept group the numbers of another font and colour table: each font word (\f,
// \af, \pnf) gets what fontNumber returns for the font its number named (nullptr when the
// table has none by that number), each colour word (\cf, \cb, \highlight, \chcbpat,
// \brdrcf...) what colorNumber returns for its colour (invalid for "auto" or none).
// Everything else is copied byte for byte.
using FontNumber = std::function<int(const KeptTables::Font *)>;
using ColorNumber = std::function<int(const QColor &)>;
QByteArray renumberGroup(const QByteArray &group, const KeptTables &tables,
                         const FontNumber &fontNumber, const ColorNumber &colorNumber);

} // namespace rtf

Q_DECLARE_METATYPE(rtf::KeptTables)
