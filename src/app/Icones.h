#pragma once

#include <QIcon>
#include <QList>

// The image list of toolbar pictures: seventeen 16 x 16 pictures, numbered from 1.
// They come from the icon theme by their standard names; a name the theme lacks is
// drawn by the program itself, and so are the letter pictures 8 to 12 (a bold B, an italic
// I, an underlined U, ABC struck through, an underlined W), which themes draw alike.
class Icones {
public:
    static constexpr int count = 17;

    // Looks the pictures up in the icon theme and draws the others.
    Icones();
    // Pictures made before, count of them in the image list's order.
    explicit Icones(QList<QIcon> pictures);

    QIcon picture(int number) const; // 1-based
    static QString themeName(int number);

    // Chooses a bundled theme when the desktop names none.
    static void chooseFallbackTheme();

private:
    QList<QIcon> m_pictures;
};
