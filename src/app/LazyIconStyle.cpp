/*
 * Proxies the desktop style but hands out four standard pictures as icons whose content is made
 * only when first painted, measured or asked about. Each such icon wraps an IconOnDemand engine
 * holding a function that asks the base style for the real picture. Every engine call goes through
 * icon(), which runs that function once and keeps the result.
 */
#include "LazyIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

namespace {

// An icon that is made by a function the first time anything about it is asked.
class IconOnDemand : public QIconEngine {
public:
    explicit IconOnDemand(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                 QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("IconOnDemand"); }
    // A copy takes the function and the icon as they stand, so a copy made before first use makes
    // its own icon later.
    QIconEngine *clone() const override { return new IconOnDemand(*this); }

private:
    QIcon &icon()
    {
        // Exchanged out before it is called, so the function runs at most once per engine and a
        // null result is kept rather than retried.
        if (m_make)
            m_icon = std::exchange(m_make, nullptr)();
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

} // namespace

bool LazyIconStyle::readOnDemand(StandardPixmap picture)
{
    switch (picture) {
    case SP_TitleBarMenuButton:
    case SP_TitleBarMaxButton:
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton:
        return true;
    default:
        return false;
    }
}

QIcon LazyIconStyle::standardIcon(StandardPixmap picture, const QStyleOption *option,
                                  const QWidget *widget) const
{
    if (!readOnDemand(picture))
        return QProxyStyle::standardIcon(picture, option, widget);
    // What the style reads of the option (the layout direction) is kept as it is now.
    std::optional<QStyleOption> kept;
    // The option pointer is only valid during this call, so its QStyleOption part is copied; a
    // null option stays null.
    if (option)
        kept = *option;
    // Weak pointers, because the icon can outlive the base style and the widget: a destroyed base
    // style falls back to the application's style, and a destroyed widget is passed as null.
    return QIcon(new IconOnDemand([base = QPointer<QStyle>(baseStyle()), picture, kept,
                                   widget = QPointer<const QWidget>(widget)] {
        const QStyle *style = base ? base.data() : QApplication::style();
        return style->standardIcon(picture, kept ? &*kept : nullptr, widget.data());
    }));
}
