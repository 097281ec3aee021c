#pragma once

class QString;
class QTextCharFormat;

namespace fontformat {

// Gives the format the font family. The toolkit hashes every list of families alike, so
// the family is also kept as a plain string property: formats that differ only by their
// font then hash apart, and a document with thousands of fonts is not searched format by
// format for each run of text inserted.
void setFamily(QTextCharFormat &format, const QString &family);

} // namespace fontformat
