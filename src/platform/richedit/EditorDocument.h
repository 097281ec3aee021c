#pragma once

#include <QTextDocument>

// The editor's document. It shows only the resources put into it: a picture or style
// sheet it does not hold is never looked for elsewhere, so neither a pasted text nor
// saving can make the editor open a local file.
class EditorDocument : public QTextDocument {
    Q_OBJECT

public:
    explicit EditorDocument(QObject *parent = nullptr);

    // Keeps the picture under a name of its own in this document and returns the name.
    QString addPicture(const QImage &image);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    int m_pictureCount = 0;
};
