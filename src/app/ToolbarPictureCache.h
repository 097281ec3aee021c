#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class Icones;
class frmEditor;

// The toolbar's pictures as an earlier start made them, kept in the user's cache folder, so
// that the window's first picture needs neither the icon theme nor the fonts of the letter
// pictures (nor the image format plugins that reading the theme's files loads). The kept
// pictures only stand in until the window is painted: then the toolbar gets its pictures
// made as always, and the file is written anew when they differ from what it holds.
//
// The file holds every picture at 16 x 16 pixels and at twice that, pixel for pixel as the
// toolbar draws them, and names the setup it was made for (program and toolkit versions,
// icon theme, its search paths and the screens' density); a file made for another setup, or
// one that cannot be read, is ignored.
class ToolbarPictureCache {
public:
    explicit ToolbarPictureCache(QString path = defaultPath());
    static QString defaultPath();

    // The pictures kept for this setup, or none (a file that cannot be read is reported).
    std::unique_ptr<Icones> read() const;
    // Keeps pictures for the next start unless the file holds them already; false, with a
    // warning, when the file cannot be written.
    bool keep(const Icones &pictures) const;

    // Whether two image lists look the same to the pixel at both densities kept.
    static bool samePictures(const Icones &one, const Icones &other);

    // After the first paint of a window started with kept pictures: the toolbar gets
    // pictures made as always, and the file keeps them.
    void takeOver(frmEditor &window, bool startedWithKeptPictures) const;

private:
    static QByteArray fileContents(const Icones &pictures);

    QString m_path;
};
