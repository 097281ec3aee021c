#pragma once

#include <QByteArray>
#include <QStringView>
#include <string_view>

namespace rtf {

// Builds RTF text: control words, groups, escaped text and hex data. Lines are broken
// at safe points (before a control word or a brace, before a space in text) once they
// pass lineLength, so no line of the output grows without bound. Readers ignore line
// ends in RTF text.
class Output {
public:
    static constexpr int lineLength = 100;
    static constexpr int hexPerLine = 128;

    void word(std::string_view name);
    void word(std::string_view name, int parameter);
    void openGroup();
    void closeGroup();
    void text(QStringView text);
    void hex(const QByteArray &bytes);
    void newLine();

    const QByteArray &data() const { return m_data; }

private:
    void breakIfLong();
    void delimit();
    void escaped(char16_t unit);

    QByteArray m_data;
    qsizetype m_lineStart = 0;
    bool m_afterWord = false;
};

} // namespace rtf
