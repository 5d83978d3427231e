/*
 * Draws the icons of the look and styles its buttons and pick lists. An icon starts as markup with
 * a colour marker; icon() replaces the marker, wraps the result in an SVG document and carries the
 * alpha separately as opacity. The style functions turn a widget status into a complete style and
 * ignore the theme they receive, so these widgets take their colours from this code and its
 * constants.
 */
#include "app/views/look/look.h"

#include <fmt/format.h>

namespace corvanta::app::views::look {

namespace {

ui::Color with_alpha(ui::Color c, float a) { return {c.r, c.g, c.b, a}; }

// Single-colour artwork on a 256 x 256 box; "C" is replaced by the colour.
std::string_view artwork(Icon which) {
    switch (which) {
        // The dark strokes have a fixed colour, so just the tile behind them follows the caller's
        // colour.
        case Icon::Logo:
            return R"(<rect x="16" y="16" width="224" height="224" rx="56" fill="C"/>)"
                   R"(<path d="M176 84a64 64 0 1 0 0 88" fill="none" stroke="#141416" stroke-width="26" stroke-linecap="round"/>)"
                   R"(<path d="M150 128h62" stroke="#141416" stroke-width="18" stroke-linecap="round"/>)";
        case Icon::Clapperboard:
            return R"(<rect x="32" y="96" width="192" height="128" rx="12" fill="none" stroke="C" stroke-width="16"/>)"
                   R"(<path d="M32 96l24-56 176 0-24 56M88 40l-24 56M144 40l-24 56M200 40l-24 56" fill="none" stroke="C" stroke-width="16"/>)";
        case Icon::Route:
            return R"(<circle cx="56" cy="200" r="24" fill="C"/><circle cx="200" cy="56" r="24" fill="C"/>)"
                   R"(<path d="M56 176c0-60 144-36 144-96" fill="none" stroke="C" stroke-width="16" stroke-dasharray="20 14"/>)";
        case Icon::Folder:
            return R"(<path d="M24 64h72l24 24h112v120H24z" fill="none" stroke="C" stroke-width="16" stroke-linejoin="round"/>)";
        case Icon::Strava:
            return R"(<path d="M104 24l-64 128h40l24-48 24 48h40z M152 152l-20 40-20-40h-28l48 88 48-88z" fill="C"/>)";
        case Icon::Recover:
            return R"(<path d="M72 72a80 80 0 1 1-16 88" fill="none" stroke="C" stroke-width="16" stroke-linecap="round"/>)"
                   R"(<path d="M40 40v56h56" fill="none" stroke="C" stroke-width="16" stroke-linecap="round"/>)";
        // Both names give the same caret pointing right.
        case Icon::Caret:
        case Icon::CaretRight:
            return R"(<path d="M96 56l72 72-72 72" fill="none" stroke="C" stroke-width="20" stroke-linecap="round"/>)";
        case Icon::CaretLeft:
            return R"(<path d="M160 56l-72 72 72 72" fill="none" stroke="C" stroke-width="20" stroke-linecap="round"/>)";
        case Icon::SkipBack: return R"(<path d="M200 56v144l-96-72z M104 56v144l-96-72z" fill="C"/>)";
        case Icon::SkipForward: return R"(<path d="M56 56v144l96-72z M152 56v144l96-72z" fill="C"/>)";
        case Icon::Play: return R"(<path d="M72 40v176l144-88z" fill="C"/>)";
        case Icon::Pause:
            return R"(<rect x="64" y="48" width="44" height="160" fill="C"/><rect x="148" y="48" width="44" height="160" fill="C"/>)";
        case Icon::Check:
            return R"(<circle cx="128" cy="128" r="104" fill="none" stroke="C" stroke-width="20"/>)"
                   R"(<path d="M80 132l32 32 64-72" fill="none" stroke="C" stroke-width="20" stroke-linecap="round"/>)";
        case Icon::Cross:
            return R"(<path d="M64 64l128 128M192 64L64 192" stroke="C" stroke-width="24" stroke-linecap="round"/>)";
        case Icon::Warning:
            return R"(<path d="M128 24l112 200H16z" fill="none" stroke="C" stroke-width="20" stroke-linejoin="round"/>)"
                   R"(<path d="M128 96v64" stroke="C" stroke-width="20" stroke-linecap="round"/><circle cx="128" cy="192" r="12" fill="C"/>)";
        case Icon::FilmStrip:
            return R"(<rect x="40" y="24" width="176" height="208" rx="12" fill="none" stroke="C" stroke-width="16"/>)"
                   R"(<path d="M40 88h176M40 168h176M80 24v208M176 24v208" stroke="C" stroke-width="12"/>)";
        case Icon::Speaker:
            return R"(<path d="M32 96h48l56-48v160l-56-48H32z" fill="C"/>)"
                   R"(<path d="M168 88a56 56 0 0 1 0 80M192 56a96 96 0 0 1 0 144" fill="none" stroke="C" stroke-width="16" stroke-linecap="round"/>)";
        case Icon::SpeakerMuted:
            return R"(<path d="M32 96h48l56-48v160l-56-48H32z" fill="C"/>)"
                   R"(<path d="M168 96l64 64M232 96l-64 64" stroke="C" stroke-width="16" stroke-linecap="round"/>)";
        case Icon::Scissors:
            return R"(<circle cx="64" cy="192" r="32" fill="none" stroke="C" stroke-width="16"/><circle cx="192" cy="192" r="32" fill="none" stroke="C" stroke-width="16"/>)"
                   R"(<path d="M88 168L200 32M168 168L56 32" stroke="C" stroke-width="16" stroke-linecap="round"/>)";
        case Icon::Crop: return R"(<path d="M64 16v176h176M16 64h176v176" fill="none" stroke="C" stroke-width="16"/>)";
    }
    // Reached for a value without a case. icon() then produces a valid but blank document of the
    // requested size.
    return "";
}

std::string hex(ui::Color c) {
    // fmax returns its other argument for NaN, so NaN becomes 0, and the clamp keeps the result
    // within two hex digits. Adding 0.5 rounds to nearest: 0.5 gives 128 here, while rgb_text in
    // icons.cpp truncates it to 127.
    auto byte = [](float v) { return static_cast<int>(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f + 0.5f); };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

}  // namespace

// Makes a square element. The colour (1, 0.42, 0.21) is written as #FF6B36, and its alpha goes
// into the opacity instead.
ui::Element icon(Icon which, float size, ui::Color colour) {
    std::string body(artwork(which));
    const std::string fill = hex(colour);
    // The quotes are part of the marker, so a letter C inside path data or a colour value is left
    // alone. Artwork must therefore write the colour as an attribute value of exactly "C".
    const std::string marker = "\"C\"", coloured = "\"" + fill + "\"";
    // Each replacement turns 3 characters into 9, so the search resumes behind the inserted text
    // and not behind the old marker.
    for (auto at = body.find(marker); at != std::string::npos; at = body.find(marker, at + coloured.size()))
        body.replace(at, marker.size(), coloured);
    // Opacity is set on the root, so the drawing fades as a whole: overlapping parts do not show
    // through each other, and fixed colours such as the logo's strokes fade too.
    const std::string svg =
        fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" opacity="{}">{}</svg>)", colour.a, body);
    auto e = ui::svg(ui::SvgHandle::from_text(svg));
    e.width(size).height(size);
    return e;
}

// The text is taken by value and moved on, so passing a temporary costs no copy.
ui::Element label(std::string text, float size, ui::Color colour) {
    auto t = ui::text(std::move(text));
    t.size(size).line_height(1.3f).color(colour);
    return t;
}

// Has no background of its own at rest or when disabled; there the style's default stays. Hover
// and press add a faint white veil, 0.04 and 0.06 strong, which works over different dark
// surfaces.
ui::ButtonStyle ghost_button(const ui::Theme&, ui::Status status) {
    ui::ButtonStyle s;
    s.border.radius = 4;
    switch (status) {
        case ui::Status::Active: s.text_color = kSecondary; break;
        case ui::Status::Hovered: s.background = ui::Color{1, 1, 1, 0.04f}, s.text_color = kBright; break;
        case ui::Status::Pressed: s.background = ui::Color{1, 1, 1, 0.06f}, s.text_color = kAccent; break;
        case ui::Status::Disabled: s.text_color = kMuted; break;
    }
    return s;
}

// Hover lightens the background and press darkens it. Other statuses fall through to kSurface, so
// a disabled button differs from one at rest by its text colour alone.
ui::ButtonStyle secondary_button(const ui::Theme&, ui::Status status) {
    ui::ButtonStyle s;
    s.background = status == ui::Status::Hovered   ? ui::Color{0.18f, 0.18f, 0.2f, 1}
                   : status == ui::Status::Pressed ? ui::Color{0.12f, 0.12f, 0.14f, 1}
                                                   : kSurface;
    s.text_color = status == ui::Status::Disabled ? kMuted : kBright;
    s.border = {kFieldBorder, 1, 6};
    return s;
}

// The accent gets lighter on hover and darker on press. When disabled, the background drops to an
// alpha of 0.4, while text and shadow stay the same in each status.
ui::ButtonStyle primary_button(const ui::Theme&, ui::Status status) {
    ui::ButtonStyle s;
    s.background = status == ui::Status::Hovered    ? ui::Color{1.0f, 0.5f, 0.3f, 1}
                   : status == ui::Status::Pressed  ? ui::Color{0.9f, 0.36f, 0.17f, 1}
                   : status == ui::Status::Disabled ? with_alpha(kAccent, 0.4f)
                                                    : kAccent;
    s.text_color = {1, 1, 1, 1};
    s.border.radius = 6;
    s.shadow = {{0, 0, 0, 0.25f}, {0, 1}, 3};
    return s;
}

// Status affects the closed field: its handle, background and border. The menu part is the same
// whatever the status.
ui::PickListStyle dark_pick_list(const ui::Theme&, ui::PickListStatus status) {
    ui::PickListStyle s;
    s.text = kBright;
    s.placeholder = kMuted;
    // At rest the handle is subdued and when opened it takes the accent; hovering, or another
    // status, makes it bright.
    s.handle = status == ui::PickListStatus::Active ? kSecondary : status == ui::PickListStatus::Opened ? kAccent : kBright;
    s.background = status == ui::PickListStatus::Hovered ? ui::Color{1, 1, 1, 0.035f} : kBase;
    // Just the colour depends on the status. The two numbers after it stay fixed, so the frame
    // keeps its shape when the list is hovered or opened.
    s.border = {status == ui::PickListStatus::Opened    ? kAccent
                : status == ui::PickListStatus::Hovered ? ui::Color{0.4f, 0.4f, 0.44f, 1}
                                                        : kFieldBorder,
                1, 4};
    s.menu_background = kSurface;
    s.menu_text = kBright;
    s.menu_selected_background = {0.18f, 0.18f, 0.2f, 1};
    s.menu_selected_text = kBright;
    s.menu_border = {kFieldBorder, 1, 4};
    return s;
}

}  // namespace corvanta::app::views::look
