#pragma once

class QImage;

// The system clipboard as the picture dialog uses it: emptied, then given a picture.
class PictureClipboard {
public:
    virtual ~PictureClipboard() = default;
    // Drops whatever the clipboard held.
    virtual void clear() = 0;
    // Offers the picture at its own size as an image (other programs can take it as PNG or
    // BMP).
    virtual void setPicture(const QImage &picture) = 0;
};

class QtPictureClipboard : public PictureClipboard {
public:
    void clear() override;
    void setPicture(const QImage &picture) override;
};
