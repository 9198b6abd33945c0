/*
 * Holds the SVG source of every icon kind and the list of all kinds. Each drawing is built by one
 * of two helpers: line wraps stroked outlines in a root that sets the stroke, its width and its
 * caps, and solid wraps shapes that set their own fill. ZelkoIcons::svg switches on the kind to
 * the matching document, and allKinds exposes the kinds array in declaration order. Coordinates
 * are in a 24 by 24 view box unless a drawing passes its own.
 */
#include "core/icons/zelko_icons.h"

#include <array>

namespace zelko {

namespace {

// Line drawings: the root carries the stroke; the shapes inside carry nothing of their own.
QByteArray line(const char *strokeWidth, const QByteArray &shapes, bool roundJoin = true)
{
    // With fill none on the root, a shape inside draws only its outline unless it sets a fill of
    // its own; currentColor stands in for the colour, which render replaces anyway.
    QByteArray svg
        = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width=")";
    // The width is in view-box units, so it scales with the icon: 1.75 is 1.75 pixels at 24 pixels
    // and 3.5 at 48.
    svg += strokeWidth;
    svg += R"(" stroke-linecap="round")";
    // Without the join attribute the SVG default, a mitred join, applies; only close passes false.
    if (roundJoin)
        svg += R"( stroke-linejoin="round")";
    svg += '>';
    svg += shapes;
    svg += "</svg>";
    return svg;
}

// Solid drawings: each shape is filled.
QByteArray solid(const QByteArray &shapes, const char *viewBox = "0 0 24 24")
{
    // No fill or stroke is set on the root, so each shape must carry fill="currentColor" itself,
    // as every solid drawing here does.
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")";
    // A non-square view box keeps its proportions: render scales by the smaller ratio and centres,
    // so menuDots' 4 by 12 box at 24 pixels draws 8 by 24, offset 8 from the left.
    svg += viewBox;
    svg += R"(">)";
    svg += shapes;
    svg += "</svg>";
    return svg;
}

// Eight rounded teeth reaching from 2.7 to 21.3 around (12, 12).
constexpr char gearOutline[]
    = "M10.19 5.24L10.79 3.91A1.21 1.21 0 0 1 13.21 3.91L13.81 5.24A7 7 0 0 1 15.5 5.94L16.87 5.42"
      "A1.21 1.21 0 0 1 18.58 7.13L18.06 8.5A7 7 0 0 1 18.76 10.19L20.09 10.79"
      "A1.21 1.21 0 0 1 20.09 13.21L18.76 13.81A7 7 0 0 1 18.06 15.5L18.58 16.87"
      "A1.21 1.21 0 0 1 16.87 18.58L15.5 18.06A7 7 0 0 1 13.81 18.76L13.21 20.09"
      "A1.21 1.21 0 0 1 10.79 20.09L10.19 18.76A7 7 0 0 1 8.5 18.06L7.13 18.58"
      "A1.21 1.21 0 0 1 5.42 16.87L5.94 15.5A7 7 0 0 1 5.24 13.81L3.91 13.21A1.21 1.21 0 0 1 3.91 10.79"
      "L5.24 10.19A7 7 0 0 1 5.94 8.5L5.42 7.13A1.21 1.21 0 0 1 7.13 5.42L8.5 5.94A7 7 0 0 1 10.19 5.24"
      "Z";

// Listed in the enum's declaration order; a kind left out of this array is still drawn by svg but
// never returned by allKinds.
constexpr std::array kinds {
    ZelkoIconKind::newChat,
    ZelkoIconKind::search,
    ZelkoIconKind::folder,
    ZelkoIconKind::close,
    ZelkoIconKind::support,
    ZelkoIconKind::settings,
    ZelkoIconKind::help,
    ZelkoIconKind::plans,
    ZelkoIconKind::store,
    ZelkoIconKind::logout,
    ZelkoIconKind::menuDots,
    ZelkoIconKind::internet,
    ZelkoIconKind::deepAnalysis,
    ZelkoIconKind::programming,
    ZelkoIconKind::attach,
    ZelkoIconKind::send,
    ZelkoIconKind::copy,
    ZelkoIconKind::download,
    ZelkoIconKind::regenerate,
    ZelkoIconKind::construction,
    ZelkoIconKind::refresh,
    ZelkoIconKind::systemUpdate,
    ZelkoIconKind::campaign,
    ZelkoIconKind::menu,
    ZelkoIconKind::add,
    ZelkoIconKind::edit,
    ZelkoIconKind::trash,
    ZelkoIconKind::upload,
    ZelkoIconKind::folderOpen,
    ZelkoIconKind::inbox,
    ZelkoIconKind::chatBubble,
    ZelkoIconKind::briefcase,
    ZelkoIconKind::star,
    ZelkoIconKind::trackChanges,
    ZelkoIconKind::book,
    ZelkoIconKind::lightbulb,
    ZelkoIconKind::stickyNote,
    ZelkoIconKind::palette,
    ZelkoIconKind::gear,
    ZelkoIconKind::chevronLeft,
    ZelkoIconKind::chevronRight,
    ZelkoIconKind::chevronUp,
    ZelkoIconKind::chevronDown,
    ZelkoIconKind::arrowLeft,
    ZelkoIconKind::arrowRight,
    ZelkoIconKind::lightMode,
    ZelkoIconKind::darkMode,
    ZelkoIconKind::image,
    ZelkoIconKind::brokenImage,
    ZelkoIconKind::pdf,
    ZelkoIconKind::file,
    ZelkoIconKind::check,
    ZelkoIconKind::error,
    ZelkoIconKind::warning,
    ZelkoIconKind::info,
    ZelkoIconKind::stop,
};

} // namespace

std::span<const ZelkoIconKind> ZelkoIcons::allKinds()
{
    // The span views a static array, so it stays valid for the program's whole run.
    return kinds;
}

QByteArray ZelkoIcons::svg(ZelkoIconKind kind)
{
    // There is no default case, so a compiler can flag an enumerator that lacks a drawing.
    switch (kind) {
    case ZelkoIconKind::newChat:
        return line("2", R"(<path d="M12 20h9"/><path d="M16.5 3.5a2.12 2.12 0 0 1 3 3L7 19l-4 1 1-4Z"/>)");
    case ZelkoIconKind::search:
        return line("2", R"(<circle cx="11" cy="11" r="8"/><path d="m21 21-4.3-4.3"/>)");
    case ZelkoIconKind::folder:
        return line("2", R"(<path d="M22 19a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h5l2 3h9a2 2 0 0 1 2 2Z"/>)");
    case ZelkoIconKind::close:
        // Two separate crossing segments, each with round caps.
        return line("2", R"(<path d="M6 6l12 12M18 6 6 18"/>)", false);
    case ZelkoIconKind::support:
        // A filled speech balloon under the default nonzero rule; the two bars inside are further
        // subpaths of the same path.
        return solid(
            R"(<path fill="currentColor" d="M20 4H4a2 2 0 0 0-2 2v11a2 2 0 0 0 2 2h3l3.5 3.5L14 19h6a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2Zm-8 9H6v-2h6Zm4-4H6V7h10Z"/>)");
    case ZelkoIconKind::settings:
        // Even-odd filling turns the circle of radius 3.5 that follows the shared gear outline
        // into a hole, giving a solid gear with an open hub.
        return solid(QByteArray(R"(<path fill="currentColor" fill-rule="evenodd" d=")") + gearOutline
            + R"(M15.5 12a3.5 3.5 0 1 0-7 0 3.5 3.5 0 1 0 7 0Z"/>)");
    case ZelkoIconKind::help:
        // A disc of radius 10 with the question mark and its dot as later subpaths; even-odd
        // filling cuts them out of the disc.
        return solid(R"(<path fill="currentColor" fill-rule="evenodd" d="M22 12a10 10 0 1 1-20 0 10 10 0 1 1 20 0Z)"
                     R"(M8.4 8.6A3.6 3.6 0 1 1 14.22 11.44C13.4 11.9 13 12.2 13 12.8V13a1 1 0 0 1-2 0v-.4)"
                     R"(C11 11.3 12.2 10.4 13.09 9.77A1.6 1.6 0 1 0 10.4 8.6a1 1 0 0 1-2 0Z)"
                     R"(M13.25 17.75a1.25 1.25 0 1 1-2.5 0 1.25 1.25 0 1 1 2.5 0Z"/>)");
    case ZelkoIconKind::plans:
        // Two rounded rectangles 1.5 units apart, filled even-odd, leave a frame; the three bars
        // inside are separate filled rects, the last one shorter.
        return solid(
            R"(<path fill="currentColor" fill-rule="evenodd" d="M6.5 3h11A2.5 2.5 0 0 1 20 5.5v13a2.5 2.5 0 0 1-2.5 2.5h-11A2.5 2.5 0 0 1 4 18.5v-13A2.5 2.5 0 0 1 6.5 3Z)"
            R"(M6.5 4.5h11a1 1 0 0 1 1 1v13a1 1 0 0 1-1 1h-11a1 1 0 0 1-1-1v-13a1 1 0 0 1 1-1Z"/>)"
            R"(<rect fill="currentColor" x="8.25" y="7" width="7.5" height="1.5" rx="0.75"/>)"
            R"(<rect fill="currentColor" x="8.25" y="11" width="7.5" height="1.5" rx="0.75"/>)"
            R"(<rect fill="currentColor" x="8.25" y="15" width="5" height="1.5" rx="0.75"/>)");
    case ZelkoIconKind::store:
        return line("1.75",
            R"(<path d="M3 9h18v10a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V9Z"/><path d="M3 9 5 3h14l-2 6"/><path d="M9 13h6"/>)");
    case ZelkoIconKind::logout:
        return line("1.75",
            R"(<path d="M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4"/><path d="M16 17l5-5-5-5"/><path d="M21 12H9"/>)");
    case ZelkoIconKind::menuDots:
        // Three dots of radius 0.9 stacked in a narrow 4 by 12 box, so the drawing fills the
        // height and stays thin.
        return solid(
            R"(<circle fill="currentColor" cx="2" cy="1.5" r="0.9"/><circle fill="currentColor" cx="2" cy="6" r="0.9"/><circle fill="currentColor" cx="2" cy="10.5" r="0.9"/>)",
            "0 0 4 12");
    case ZelkoIconKind::internet:
        // The meridians are two arcs of radius 14 from top to bottom, one bulging each way, plus
        // the equator.
        return line("1.8",
            R"(<circle cx="12" cy="12" r="9"/><path d="M3 12h18M12 3a14 14 0 0 1 0 18M12 3a14 14 0 0 0 0 18"/>)");
    case ZelkoIconKind::deepAnalysis:
        // Four ticks on the axes, a ring of radius 4 and four short diagonal strokes toward the
        // corners.
        return line("1.8",
            R"(<path d="M12 3v3M12 18v3M3 12h3M18 12h3"/><circle cx="12" cy="12" r="4"/><path d="m8 8 2 2m4 4 2 2m0-8-2 2m-4 4-2 2"/>)");
    case ZelkoIconKind::programming:
        // Two open polylines, angle brackets facing apart.
        return line("1.8", R"(<polyline points="16 18 22 12 16 6"/><polyline points="8 6 2 12 8 18"/>)");
    case ZelkoIconKind::attach:
        return line("2",
            R"(<path d="M21.44 11.05l-9.19 9.19a6 6 0 0 1-8.49-8.49l9.19-9.19a4 4 0 0 1 5.66 5.66l-9.2 9.19a2 2 0 0 1-2.83-2.83l8.49-8.48"/>)");
    case ZelkoIconKind::send:
        // The closed triangle is the paper plane; the separate line from the tip to (11, 13) is
        // its fold.
        return line("2", R"(<path d="M22 2 11 13"/><path d="m22 2-7 20-4-9-9-4Z"/>)");
    case ZelkoIconKind::copy:
        return line("2",
            R"(<rect x="9" y="9" width="13" height="13" rx="2" ry="2"/><path d="M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1"/>)");
    case ZelkoIconKind::download:
        return line("2",
            R"(<path d="M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4"/><path d="m7 10 5 5 5-5"/><path d="M12 15V3"/>)");
    case ZelkoIconKind::regenerate:
        // An arc of radius 9 that stops short of closing, with a corner arrowhead at its end.
        return line("2", R"(<path d="M21 12a9 9 0 1 1-2.64-6.36"/><path d="M21 3v6h-6"/>)");

    case ZelkoIconKind::construction:
        // A traffic cone on the ground.
        return line("1.75", R"(<path d="M3.5 21h17"/><path d="M10 3h4l5 18H5Z"/><path d="M8.3 9h7.4M6.7 15h10.6"/>)");
    case ZelkoIconKind::refresh:
        // Two arcs of radius 8, each ending in a corner arrowhead, point opposite ways round the
        // centre.
        return line("1.75",
            R"(<path d="M4 12a8 8 0 0 1 14.13-5.14"/><path d="M18.6 3.2v3.9h-3.9"/>)"
            R"(<path d="M20 12a8 8 0 0 1-14.13 5.14"/><path d="M5.4 20.8v-3.9h3.9"/>)");
    case ZelkoIconKind::systemUpdate:
        // A screen with an arrow coming down into it.
        return line("1.75",
            R"(<path d="M3 6a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z"/>)"
            R"(<path d="M8.5 21h7M12 17v4"/><path d="M12 7v6.5"/><path d="m9 10.5 3 3 3-3"/>)");
    case ZelkoIconKind::campaign:
        // A megaphone with its handle and three sound rays.
        return line("1.75",
            R"(<path d="M3 10.5v3A1.5 1.5 0 0 0 4.5 15H7l7 4.5v-15L7 9H4.5A1.5 1.5 0 0 0 3 10.5Z"/>)"
            R"(<path d="M7 15v4a1.5 1.5 0 0 0 3 0v-2.4"/><path d="M18 12h3M17.5 7.5 20 6M17.5 16.5 20 18"/>)");
    case ZelkoIconKind::menu:
        return line("1.75", R"(<path d="M4 6h16M4 12h16M4 18h16"/>)");
    case ZelkoIconKind::add:
        return line("1.75", R"(<path d="M12 5v14M5 12h14"/>)");
    case ZelkoIconKind::edit:
        return line("1.75", R"(<path d="M4 20h4L19 9a2.83 2.83 0 0 0-4-4L4 16Z"/><path d="m13.5 6.5 4 4"/>)");
    case ZelkoIconKind::trash:
        return line("1.75",
            R"(<path d="M4 7h16"/><path d="M6 7l1 12a2 2 0 0 0 2 2h6a2 2 0 0 0 2-2l1-12"/>)"
            R"(<path d="M9 7V4.5A1.5 1.5 0 0 1 10.5 3h3A1.5 1.5 0 0 1 15 4.5V7"/><path d="M10 11v6M14 11v6"/>)");
    case ZelkoIconKind::upload:
        return line("1.75",
            R"(<path d="M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4"/><path d="m7 8 5-5 5 5"/><path d="M12 3v12"/>)");
    case ZelkoIconKind::folderOpen:
        return line("1.75",
            R"(<path d="M4 19a1 1 0 0 1-1-1V5a2 2 0 0 1 2-2h4.5l2 2.5H18a2 2 0 0 1 2 2V10"/>)"
            R"(<path d="M4 19l2.6-7.7A2 2 0 0 1 8.5 10H21a1 1 0 0 1 .95 1.3l-2.1 6.3A2 2 0 0 1 17.95 19Z"/>)");
    case ZelkoIconKind::inbox:
        return line("1.75",
            R"(<path d="M3 13h5l1.5 3h5l1.5-3h5"/>)"
            R"(<path d="M3 13l2.6-7.8A1.8 1.8 0 0 1 7.3 4h9.4a1.8 1.8 0 0 1 1.7 1.2L21 13v5a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z"/>)");
    case ZelkoIconKind::chatBubble:
        return line(
            "1.75", R"(<path d="M6 4h12a3 3 0 0 1 3 3v7a3 3 0 0 1-3 3h-7l-5 4v-4a3 3 0 0 1-3-3V7a3 3 0 0 1 3-3Z"/>)");
    case ZelkoIconKind::briefcase:
        return line("1.75",
            R"(<path d="M5 7h14a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V9a2 2 0 0 1 2-2Z"/>)"
            R"(<path d="M9 7V5.5A1.5 1.5 0 0 1 10.5 4h3A1.5 1.5 0 0 1 15 5.5V7"/><path d="M3 12.5h18M12 11.5v2"/>)");
    case ZelkoIconKind::star:
        // A ten-point outline, five tips and five inner corners, closed by Z.
        return line("1.75",
            R"(<path d="M12 3l2.53 6.12 6.6.51-5.04 4.3 1.55 6.44L12 16.9l-5.64 3.47 1.55-6.44-5.04-4.3 6.6-.51Z"/>)");
    case ZelkoIconKind::trackChanges:
        // Two rings of radius 9 and 5 and a hand from the centre toward the upper right.
        return line(
            "1.75", R"(<circle cx="12" cy="12" r="9"/><circle cx="12" cy="12" r="5"/><path d="M12 12l6.4-6.4"/>)");
    case ZelkoIconKind::book:
        return line("1.75",
            R"(<path d="M12 6.5C10.5 5 8 4.5 3 4.5v14c5 0 7.5.5 9 2 1.5-1.5 4-2 9-2v-14c-5 0-7.5.5-9 2Z"/><path d="M12 6.5v14"/>)");
    case ZelkoIconKind::lightbulb:
        return line("1.75",
            R"(<path d="M12 3a6 6 0 0 0-3.6 10.8c.7.5 1.1 1.3 1.1 2.2h5c0-.9.4-1.7 1.1-2.2A6 6 0 0 0 12 3Z"/>)"
            R"(<path d="M9.5 18.5h5M10.5 21h3"/>)");
    case ZelkoIconKind::stickyNote:
        return line("1.75",
            R"(<path d="M5 4h14a1 1 0 0 1 1 1v9.5L14.5 20H5a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1Z"/>)"
            R"(<path d="M20 14.5h-4.5a1 1 0 0 0-1 1V20"/><path d="M8 8.5h8M8 12h5"/>)");
    case ZelkoIconKind::palette:
        return line("1.75",
            R"(<path d="M12 3a9 9 0 0 0 0 18c1 0 1.7-.8 1.7-1.7 0-.45-.18-.86-.47-1.17-.28-.3-.45-.7-.45-1.15 0-.93.76-1.68 1.7-1.68h2A4.5 4.5 0 0 0 21 11c0-4.4-4-8-9-8Z"/>)"
            R"(<circle cx="7.5" cy="11.5" r="1"/><circle cx="9.5" cy="7.5" r="1"/><circle cx="14.5" cy="7.5" r="1"/><circle cx="17" cy="11" r="1"/>)");
    case ZelkoIconKind::gear:
        // The same gear outline as settings but stroked, with an unfilled circle of radius 3 for
        // the hub.
        return line("1.75", QByteArray(R"(<path d=")") + gearOutline + R"("/><circle cx="12" cy="12" r="3"/>)");
    case ZelkoIconKind::chevronLeft:
        // The four chevrons are the same 7-unit bend turned to each side.
        return line("1.75", R"(<path d="m15 5-7 7 7 7"/>)");
    case ZelkoIconKind::chevronRight:
        return line("1.75", R"(<path d="m9 5 7 7-7 7"/>)");
    case ZelkoIconKind::chevronUp:
        return line("1.75", R"(<path d="m5 15 7-7 7 7"/>)");
    case ZelkoIconKind::chevronDown:
        return line("1.75", R"(<path d="m5 9 7 7 7-7"/>)");
    case ZelkoIconKind::arrowLeft:
        // The shaft spans x 4 to 20 and the head's two strokes meet at the shaft's end.
        return line("1.75", R"(<path d="M20 12H4"/><path d="m10 18-6-6 6-6"/>)");
    case ZelkoIconKind::arrowRight:
        return line("1.75", R"(<path d="M4 12h16"/><path d="m14 6 6 6-6 6"/>)");
    case ZelkoIconKind::lightMode:
        // A ring of radius 4 with eight short rays, four straight and four diagonal.
        return line("1.75",
            R"(<circle cx="12" cy="12" r="4"/>)"
            R"(<path d="M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4"/>)");
    case ZelkoIconKind::darkMode:
        // A crescent: a large arc and a smaller one that curves back between the same two points.
        return line("1.75", R"(<path d="M20.5 14.1A8.5 8.5 0 1 1 9.9 3.5a8 8 0 0 0 10.6 10.6Z"/>)");
    case ZelkoIconKind::image:
        return line("1.75",
            R"(<path d="M5 3h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2Z"/>)"
            R"(<circle cx="8.5" cy="8.5" r="1.5"/><path d="m21 15-5-5L5 21"/>)");
    case ZelkoIconKind::brokenImage:
        // A picture torn along a zigzag.
        return line("1.75",
            R"(<path d="M3 12.5V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v7.5L18 10l-3 3-3-3-3 3-3-3Z"/>)"
            R"(<path d="M3 16.5V19a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2v-2.5L18 14l-3 3-3-3-3 3-3-3Z"/>)");
    case ZelkoIconKind::pdf:
        // A page with a label band across it reading PDF.
        return line("1.75",
            R"(<path d="M5 11.5V5a2 2 0 0 1 2-2h7l5 5v3.5"/><path d="M14 3v5h5"/>)"
            R"(<path d="M5 18.5v.5a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2v-.5"/>)"
            R"(<path d="M4.5 11.5h15a1.5 1.5 0 0 1 1.5 1.5v4a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 17v-4a1.5 1.5 0 0 1 1.5-1.5Z"/>)"
            R"(<path stroke-width="1.2" d="M6.2 17v-4h1.5a1.25 1.25 0 0 1 0 2.5H6.2M10.6 13v4h.9a2 2 0 0 0 0-4ZM15.8 17v-4h2.4M15.8 15h1.9"/>)");
    case ZelkoIconKind::file:
        return line("1.75",
            R"(<path d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8Z"/><path d="M14 3v5h5"/><path d="M9 13h6M9 17h6"/>)");
    case ZelkoIconKind::check:
        return line("2", R"(<path d="m5 12.5 4.5 4.5L19 7.5"/>)");
    case ZelkoIconKind::error:
        // The dot is a 0.2-unit stroke whose round caps make it a disc.
        return line("1.75", R"(<circle cx="12" cy="12" r="9"/><path d="M12 7.5V13M12 16.4v.2"/>)");
    case ZelkoIconKind::warning:
        return line("1.75",
            R"(<path d="M10.3 4.1 2.6 17.5A2 2 0 0 0 4.3 20.5h15.4a2 2 0 0 0 1.7-3L13.7 4.1a2 2 0 0 0-3.4 0Z"/>)"
            R"(<path d="M12 9.5v4M12 17v.2"/>)");
    case ZelkoIconKind::info:
        // The dot sits above the bar here, below it in error and warning.
        return line("1.75", R"(<circle cx="12" cy="12" r="9"/><path d="M12 11v5.5M12 7.6v.2"/>)");
    case ZelkoIconKind::stop:
        // An outlined rounded square of side 14.
        return line("1.75", R"(<path d="M7 5h10a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2Z"/>)");
    }
    // Reached only for a value that names no enumerator, giving an empty document.
    return {};
}

} // namespace zelko
