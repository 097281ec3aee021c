#include "Rtf.h"

#include <QTextDocument>

namespace rtf {

bool isRtf(const QByteArray &data)
{
    return data.trimmed().startsWith("{\\rtf");
}

ReadResult read(const QByteArray &, QTextDocument &)
{
    return {false, QStringLiteral("Rich Text Format files cannot be read yet.")};
}

QByteArray write(const QTextDocument &)
{
    return {};
}

} // namespace rtf
