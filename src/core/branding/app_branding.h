#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

namespace zelko {

// The application's name and mark.
class AppBranding
{
public:
    // "Zelko Ai" for English, the Persian name for every other language code.
    static QString displayName(const QString &languageCode);

    // The colour the mark is drawn in on light backgrounds.
    static QColor markColor();

    // The mark, drawn from its vector source into a square of `size` logical pixels at
    // `devicePixelRatio`, in `color` (the cut-out letter stays transparent).
    static QImage logo(qreal size, qreal devicePixelRatio, const QColor &color);

    // The window icon, drawn sharp at every size the system asks for.
    static QIcon windowIcon();
};

} // namespace zelko
