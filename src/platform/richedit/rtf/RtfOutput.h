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
    // One byte as \'hh, for text whose bytes have their own meaning (a list level's text).
    void byte(unsigned char value);
    void newLine();
    // RTF as it is: whole groups kept from a file that was read.
    void raw(const QByteArray &rtf);

    // The RTF written so far; the Output is empty afterwards.
    QByteArray take();

private:
    void breakIfLong();
    void delimit();
    void escaped(char16_t unit);
    // Room for `count` more bytes at m_data[m_size].
    void reserve(qsizetype count)
    {
        if (m_size + count > m_data.size())
            grow(count);
    }
    void grow(qsizetype count);
    void put(char c)
    {
        reserve(1);
        m_data.data()[m_size++] = c;
    }
    void put(std::string_view chars);

    QByteArray m_data; // written bytes are [0, m_size); the rest is spare room
    qsizetype m_size = 0;
    qsizetype m_lineStart = 0;
    bool m_afterWord = false;
};

} // namespace rtf
