#include "EditorDocument.h"

#include <QImage>
#include <QLoggingCategory>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcResources, "tinora.editor.resources")
}

EditorDocument::EditorDocument(QObject *parent) : QTextDocument(parent)
{
    // Nor is any program-wide provider asked.
    setResourceProvider([](const QUrl &) { return QVariant(); });
}

QString EditorDocument::addPicture(const QImage &image)
{
    // The reader names the pictures of a file its own way; added ones count on from here.
    const QString name = QStringLiteral("tinora-picture:%1").arg(++m_pictureCount);
    addResource(ImageResource, QUrl(name), image);
    return name;
}

QVariant EditorDocument::loadResource(int type, const QUrl &name)
{
    qCDebug(lcResources) << "Not loaded, not in the document:" << type << name.toDisplayString();
    return {};
}
