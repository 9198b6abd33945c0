#pragma once

#include <QString>

namespace zelko {

struct ThemeColors;

// Component properties that select a look in the style sheet. Widgets set them as dynamic properties
// before they are first shown.
namespace StyleRole {
inline constexpr char property[] = "zelkoRole";
inline constexpr char banner[] = "banner";
inline constexpr char card[] = "card";
inline constexpr char snackBar[] = "snackBar";
inline constexpr char snackBarDark[] = "snackBarDark";
inline constexpr char appBar[] = "appBar";
inline constexpr char drawer[] = "drawer";
inline constexpr char page[] = "page";
} // namespace StyleRole

namespace ButtonVariant {
inline constexpr char property[] = "zelkoVariant";
inline constexpr char text[] = "text";
inline constexpr char icon[] = "icon";
} // namespace ButtonVariant

namespace TextTone {
inline constexpr char property[] = "zelkoTone";
inline constexpr char muted[] = "muted";
inline constexpr char error[] = "error";
} // namespace TextTone

// The one application style sheet, generated from the colours of a mode.
QString themeStyleSheet(const ThemeColors &colors);

} // namespace zelko
