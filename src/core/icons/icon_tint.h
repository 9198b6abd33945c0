#pragma once

#include "core/theme/zelko_theme.h"

#include <QColor>

#include <variant>

namespace zelko {

// The one colour an icon is painted in: a fixed colour, or a role of the theme resolved when the icon is
// painted, so icons follow a theme change without being rebuilt.
class IconTint
{
public:
    IconTint(const QColor &color)
        : _value(color)
    { }
    IconTint(Qt::GlobalColor color)
        : _value(QColor(color))
    { }
    IconTint(ThemeColor role)
        : _value(role)
    { }

    QColor resolve() const
    {
        if (const auto *role = std::get_if<ThemeColor>(&_value))
            return ZelkoTheme::color(*role);
        return std::get<QColor>(_value);
    }

    // The colour of the icon on a disabled control.
    QColor resolveDisabled() const
    {
        if (std::holds_alternative<ThemeColor>(_value))
            return ZelkoTheme::disabledContentColor();
        auto color = std::get<QColor>(_value);
        color.setAlphaF(color.alphaF() * 0.38f);
        return color;
    }

private:
    std::variant<QColor, ThemeColor> _value;
};

} // namespace zelko
