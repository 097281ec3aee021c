#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

// A temporary folder of pictures for the picture dialog's tests:
//   pics/ halves.bmp (40 x 30), halves.gif (40 x 30), wide.jpg (64 x 48), SMALL.JPG (16 x 12),
//         other.jpeg, notes.txt, broken.jpg (not a picture), .hidden.bmp,
//         sub1/ inner.bmp, Sub2/, .hiddenfolder/
// Every picture is red on its left half and blue on its right half.
class PictureFolder {
public:
    PictureFolder()
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("pics/sub1"));
        root.mkpath(QStringLiteral("pics/Sub2"));
        root.mkpath(QStringLiteral("pics/.hiddenfolder"));
        save(QStringLiteral("halves.bmp"), {40, 30}, "BMP");
        QFile::copy(QStringLiteral(TINORA_FIXTURES "/pictures/halves.gif"),
                    pics(QStringLiteral("halves.gif")));
        save(QStringLiteral("wide.jpg"), {64, 48}, "JPG");
        save(QStringLiteral("SMALL.JPG"), {16, 12}, "JPG");
        save(QStringLiteral("other.jpeg"), {16, 12}, "JPG");
        save(QStringLiteral(".hidden.bmp"), {16, 12}, "BMP");
        save(QStringLiteral("sub1/inner.bmp"), {8, 6}, "BMP");
        write(QStringLiteral("notes.txt"), "not a picture");
        write(QStringLiteral("broken.jpg"), "\xff\xd8\xff\xe0 this is no JPEG at all");
    }

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString pics(const QString &name = QString()) const
    {
        const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("pics"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }

    static QImage halves(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
        painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                         Qt::blue);
        return image;
    }

    // Red and blue as a JPEG keeps them: near enough, channel by channel.
    static bool near(QColor seen, QColor wanted)
    {
        return qAbs(seen.red() - wanted.red()) < 40 && qAbs(seen.green() - wanted.green()) < 40 &&
               qAbs(seen.blue() - wanted.blue()) < 40;
    }

private:
    void save(const QString &name, QSize size, const char *format)
    {
        halves(size).save(pics(name), format, 100);
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(pics(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QTemporaryDir m_dir;
};
