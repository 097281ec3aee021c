#pragma once

#include <QProxyStyle>

// The desktop's style, except that the standard pictures it reads from image files (the
// arrows of an overflowing menu bar or toolbar, a document's maximize picture) are read when
// they are first drawn or asked about, not when a menu bar, toolbar or document window is
// made. Reading the first such file makes the toolkit try every image format plugin it
// has, and none of these pictures is part of the window's first picture.
class LazyIconStyle : public QProxyStyle {
public:
    LazyIconStyle() = default;
    // Wraps style, which it takes over.
    explicit LazyIconStyle(QStyle *style) : QProxyStyle(style) {}

    // The standard pictures read when first needed.
    static bool readOnDemand(StandardPixmap picture);

    QIcon standardIcon(StandardPixmap picture, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
