/*
 * Maps a widget's interaction status to colours, border, corner radius and shadow. A button style
 * picks its values per status, gathers them in a small record and converts that record to the
 * toolkit's style in one place; families that differ in a radius or border share a helper. Looks
 * that also depend on a selection, colour or weight are returned as closures holding that value by
 * copy. Nothing here keeps mutable state, so a result depends on the arguments alone.
 */
#include "app/views/look/button_style.h"

#include <cmath>
#include <optional>

namespace corvanta::app::views::button_style {

namespace {

// A transparent colour is still a value: a background of kClear is set, whereas std::nullopt
// leaves it unset. The styles below use both.
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kBlack{0, 0, 0, 1};

// Callers fill this by position, so the field order is part of its contract. Swapping border_width
// and radius would still compile, both being floats, and would change the looks silently.
struct Look {
    std::optional<Color> background;
    Color text = TEXT;
    Color border = kClear;
    float border_width = 0;
    float radius = 0;
    ui::Shadow shadow{};
    bool snap = false;
};

ButtonStyle make(const Look& l) {
    ButtonStyle s;
    s.background = l.background;
    s.text_color = l.text;
    s.border = ui::Border{l.border, l.border_width, ui::Radius(l.radius)};
    s.shadow = l.shadow;
    s.snap = l.snap;
    return s;
}

// One value per status, in the order Active, Hovered, Pressed, Disabled.
template <class T>
const T& by_status(Status s, const T& active, const T& hovered, const T& pressed, const T& disabled) {
    // The result refers to one of the arguments, often a temporary, so callers must copy it within
    // the same expression, as they do here. With no default case, compilers can warn when a status
    // is added; the final return covers values outside the enum.
    switch (s) {
        case Status::Active: return active;
        case Status::Hovered: return hovered;
        case Status::Pressed: return pressed;
        case Status::Disabled: return disabled;
    }
    return active;
}

// A borderless style with a background and a text colour per status.
ButtonStyle tinted(Status s, float radius, std::optional<Color> a, std::optional<Color> h, std::optional<Color> p,
                   std::optional<Color> d, Color ta, Color th, Color tp, Color td) {
    // Snap keeps its default of false here; a style that needs it sets it on the result, as
    // hover_fill does.
    return make({by_status(s, a, h, p, d), by_status(s, ta, th, tp, td), kClear, 0, radius});
}

// The shadow grows from rest to hover and is absent when pressed or disabled, so a pressed button
// looks flat against the page.
ButtonStyle primary_with_radius(Status s, float radius) {
    Look l{by_status(s, ACCENT, ACCENT_HOVER, ACCENT_PRESSED, SURFACE), s == Status::Disabled ? TEXT_DISABLED : WHITE};
    l.radius = radius;
    if (s == Status::Active) l.shadow = {{0, 0, 0, 0.18f}, {0, 1}, 3};
    if (s == Status::Hovered) l.shadow = {{0, 0, 0, 0.22f}, {0, 2}, 5};
    return make(l);
}

// A disabled card looks exactly like a resting one: background, text and border are the same.
// Pressed (0.14) lies between rest (0.11) and hover (0.18) in brightness.
ButtonStyle card_with(Status s, float radius, Color border) {
    return make({by_status(s, SURFACE_CARD, SURFACE_HOVER, SURFACE, SURFACE_CARD), TEXT, border, 1, radius, {}, true});
}

}  // namespace

ButtonStyle primary(const Theme&, Status s) { return primary_with_radius(s, 6); }
ButtonStyle primary_compact(const Theme&, Status s) { return primary_with_radius(s, 4); }

// Pressing returns the fill and border to their resting colours, so only the brighter text tells
// pressed from resting.
ButtonStyle secondary(const Theme&, Status s) {
    return make({by_status(s, SURFACE, SURFACE_HOVER, SURFACE, white(0.03f)), by_status(s, TEXT_MUTED, TEXT, TEXT, TEXT_DISABLED),
                 by_status(s, BORDER, BORDER_HOVER, BORDER, BORDER_SUBTLE), 1, 6});
}

// The status is ignored, so the button looks dim even while it can be pressed.
ButtonStyle inactive(const Theme&, Status) { return make({SURFACE, TEXT_DISABLED, BORDER_SUBTLE, 1, 6, {}, true}); }

ButtonStyle ghost(const Theme&, Status s) {
    return tinted(s, 6, kClear, white(0.045f), white(0.06f), kClear, TEXT_MUTED, TEXT, TEXT, TEXT_DISABLED);
}

// The accent tint deepens with each step, 0.08, 0.12, 0.15, while disabled swaps it for an opaque
// neutral surface.
ButtonStyle ghost_selected(const Theme&, Status s) {
    return tinted(s, 6, accent(0.08f), accent(0.12f), accent(0.15f), SURFACE, TEXT, TEXT, TEXT, TEXT_DISABLED);
}

ButtonStyle icon(const Theme&, Status s) {
    return tinted(s, 4, kClear, white(0.04f), white(0.06f), kClear, TEXT_MUTED, TEXT, ACCENT, TEXT_DISABLED);
}

ButtonStyle accent_text(const Theme&, Status s) {
    return tinted(s, 4, std::nullopt, white(0.045f), white(0.065f), std::nullopt, ACCENT, ACCENT_HOVER, ACCENT_PRESSED,
                  TEXT_DISABLED);
}

// Resting and disabled entries look identical, both with a clear background and TEXT_DISABLED;
// hovering is what first sets a usable entry apart.
ButtonStyle nav(const Theme&, Status s) {
    return tinted(s, 4, kClear, SURFACE_HOVER, SURFACE, kClear, TEXT_DISABLED, TEXT_MUTED, TEXT, TEXT_DISABLED);
}

// The selected entry gives no hover or press feedback: the three enabled statuses share one look.
ButtonStyle nav_selected(const Theme&, Status s) {
    if (s == Status::Disabled) return make({SURFACE, TEXT_DISABLED, kClear, 0, 4});
    return make({SURFACE_HOVER, TEXT, BORDER_SUBTLE, 1, 4});
}

ButtonStyle accent_outline(const Theme&, Status s) {
    if (s == Status::Disabled) return make({SURFACE, TEXT_DISABLED, kClear, 0, 4});
    return make({SURFACE_HOVER, TEXT, ACCENT, 1.5f, 4});
}

ButtonStyle menu_item(const Theme&, Status s) {
    return tinted(s, 4, kClear, SURFACE_HOVER, SURFACE_HOVER, kClear, TEXT_MUTED, TEXT, TEXT, TEXT_DISABLED);
}

ButtonStyle hover_fill(const Theme&, Status s) {
    auto st = tinted(s, 4, std::nullopt, SURFACE_HOVER, SURFACE_HOVER, std::nullopt, kBlack, kBlack, kBlack, kBlack);
    // tinted has no parameter for snap, so it is set afterwards.
    st.snap = true;
    return st;
}

ButtonStyle value_text(const Theme&, Status s) {
    return tinted(s, 0, kClear, white(0.035f), white(0.055f), kClear, TEXT, TEXT, TEXT, TEXT);
}

ButtonStyle subtle(const Theme&, Status s) {
    return tinted(s, 4, kClear, white(0.035f), white(0.055f), kClear, TEXT_MUTED, TEXT_MUTED, TEXT_MUTED, TEXT_MUTED);
}

ButtonStyle segment(const Theme&, Status s) {
    return tinted(s, 4, std::nullopt, white(0.045f), white(0.07f), std::nullopt, TEXT, TEXT, TEXT, TEXT);
}

// The tint shows on hover only; pressing clears it again.
ButtonStyle toggle_row(const Theme&, Status s) {
    return tinted(s, 0, kClear, white(0.03f), kClear, kClear, TEXT, TEXT, TEXT, TEXT);
}

ButtonStyle plain_text(const Theme&, Status) { return make({std::nullopt, TEXT, kClear, 0, 0}); }
ButtonStyle plain(const Theme&, Status) { return make({std::nullopt, kBlack, kClear, 0, 0, {}, true}); }
// The text colour is transparent, so anything drawn in the style's own colour does not show. This
// differs from invisible only in its corner radius.
ButtonStyle bare(const Theme&, Status) { return make({std::nullopt, kClear, kClear, 0, 4}); }
ButtonStyle invisible(const Theme&, Status) { return make({std::nullopt, kClear, kClear, 0, 0}); }

// The border is 1 wide in every status and only its colour changes, so the outline appears on
// hover without the width changing.
ButtonStyle edit_link(const Theme&, Status s) {
    return make({by_status(s, kClear, accent(0.08f), accent(0.13f), kClear), ACCENT,
                 by_status(s, kClear, accent(0.28f), kClear, kClear), 1, 4});
}

ButtonStyle choice(const Theme&, Status s) {
    return make({by_status(s, white(0.024f), white(0.045f), accent(0.2f), white(0.018f)), TEXT,
                 by_status(s, BORDER, BORDER, ACCENT, BORDER_SUBTLE), 1, 4});
}

ButtonStyle card(const Theme&, Status s) { return card_with(s, 8, BORDER_SUBTLE); }
ButtonStyle card_small(const Theme&, Status s) { return card_with(s, 6, BORDER_SUBTLE); }

ButtonStyle danger(const Theme&, Status s) {
    // Hover and pressed shades are written out here because the palette has only the base danger
    // colour.
    Look l{by_status(s, DANGER, Color{1.0f, 0.45f, 0.5f, 1}, Color{0.8f, 0.28f, 0.32f, 1}, SURFACE),
           s == Status::Disabled ? TEXT_DISABLED : WHITE};
    l.radius = 6;
    if (s == Status::Active) l.shadow = {DANGER.with_alpha(0.3f), {0, 2}, 8};
    if (s == Status::Hovered) l.shadow = {DANGER.with_alpha(0.4f), {0, 4}, 12};
    return make(l);
}

ui::ButtonStyleFn filled(Color colour) {
    return [colour](const Theme&, Status) { return make({colour, WHITE, kClear, 0, 6}); };
}

ui::ButtonStyleFn colored_text(Color colour) {
    return [colour](const Theme&, Status) { return make({std::nullopt, colour, kClear, 0, 0}); };
}

// The given border stays the same in every status; only the card's fill reacts.
ui::ButtonStyleFn outlined_card(Color border) {
    return [border](const Theme&, Status s) { return card_with(s, 8, border); };
}

// A selected chip reacts to pressing alone; hovered and disabled match its resting look. An
// unselected one gains a visible border only on hover.
ui::ButtonStyleFn selectable_chip(bool selected) {
    return [selected](const Theme&, Status s) {
        if (selected) return make({s == Status::Pressed ? accent(0.14f) : accent(0.1f), TEXT, ACCENT, 1, 4});
        return make({by_status(s, kClear, white(0.035f), white(0.055f), kClear), TEXT,
                     by_status(s, kClear, BORDER, kClear, kClear), 1, 4});
    };
}

ui::ButtonStyleFn selectable_row(bool selected) {
    return [selected](const Theme&, Status s) {
        const bool hovered = s == Status::Hovered;
        // Only hover changes the fill, so a pressed row falls back to its resting tint: a selected
        // one goes from 0.06 to 0.04.
        const Color bg = selected ? accent(hovered ? 0.06f : 0.04f) : (hovered ? white(0.03f) : kClear);
        return make({bg, TEXT, kClear, 0, 0});
    };
}

ui::ButtonStyleFn selectable_swatch(bool selected) {
    return [selected](const Theme&, Status s) {
        // Disabled is tested before selection, so a disabled swatch does not show that it is
        // selected.
        if (s == Status::Disabled) return make({white(0.018f), TEXT_DISABLED, BORDER_SUBTLE, 1, 4});
        if (selected)
            return make({by_status(s, accent(0.1f), accent(0.14f), accent(0.18f), accent(0.1f)), TEXT,
                         s == Status::Pressed ? accent(0.72f) : accent(0.56f), 1, 4});
        return make({by_status(s, white(0.024f), white(0.045f), white(0.065f), white(0.024f)), TEXT,
                     s == Status::Active ? BORDER : BORDER_HOVER, 1, 4});
    };
}

ButtonStyle option_tile_at(float w, Status s) {
    // Any positive weight starts at 35 % of the full tint and rises linearly. At rest, weight 0.5
    // gives 0.045 * (0.35 + 0.325) = 0.0304 and weight 1 gives 0.045. The weight is not clamped,
    // so values above 1 exceed the full tint.
    if (w > 0) {  // NaN falls through to the unweighted look
        const float base = by_status(s, 0.045f, 0.065f, 0.085f, 0.045f);
        return make({accent(base * (0.35f + 0.65f * w)), TEXT, kClear, 0, 0});
    }
    return make({by_status(s, kClear, white(0.03f), white(0.05f), kClear), TEXT, kClear, 0, 0});
}

ui::ButtonStyleFn option_tile(float w) {
    return [w](const Theme&, Status s) { return option_tile_at(w, s); };
}

ui::ButtonStyleFn nav_row(bool selected) {
    // These values match selectable_chip; a change meant for both has to be made in both.
    return [selected](const Theme&, Status s) {
        if (selected) return make({s == Status::Pressed ? accent(0.14f) : accent(0.10f), TEXT, ACCENT, 1, 4});
        return make({by_status(s, kClear, white(0.035f), white(0.055f), kClear), TEXT,
                     by_status(s, kClear, BORDER, kClear, kClear), 1, 4});
    };
}

// This box sets a text colour; the other containers below leave it unset.
ui::ContainerStyle tooltip_box() { return {SURFACE_HOVER, TEXT, ui::Border{BORDER, 1, ui::Radius(4)}, {}}; }
ui::ContainerStyle inspector_card() { return {white(0.018f), std::nullopt, ui::Border{BORDER_SUBTLE, 1, ui::Radius(6)}, {}}; }
ui::ContainerStyle rule_box() { return {BORDER_SUBTLE, std::nullopt, {}, {}}; }
ui::ContainerStyle sidebar_panel() { return {SURFACE_CARD, std::nullopt, ui::Border{BORDER_SUBTLE, 1, ui::Radius(0)}, {}}; }
// The only container here with a shadow, which lifts the dialog off the content behind it.
ui::ContainerStyle dialog_panel() {
    return {SURFACE_CARD, std::nullopt, ui::Border{BORDER_SUBTLE, 1, ui::Radius(8)}, {{0, 0, 0, 0.5f}, {0, 8}, 24}};
}
ui::ContainerStyle popup_menu() { return {SURFACE, std::nullopt, ui::Border{BORDER_SUBTLE, 1, ui::Radius(4)}, {}}; }

ui::TextInputStyle text_field(const Theme&, ui::InputStatus s) {
    ui::TextInputStyle t;
    t.background = s == ui::InputStatus::Disabled ? white(0.025f) : FIELD;
    // A disabled field keeps the ordinary border; its fill and text colour show the state.
    const Color border = s == ui::InputStatus::Focused ? ACCENT : s == ui::InputStatus::Hovered ? BORDER_HOVER : BORDER;
    t.border = ui::Border{border, 1, ui::Radius(4)};
    t.value = s == ui::InputStatus::Disabled ? TEXT_DISABLED : TEXT;
    t.placeholder = TEXT_DISABLED;
    t.icon = TEXT_DISABLED;
    t.selection = accent(0.32f);
    return t;
}

ui::TextInputStyle bare_text_field(const Theme&, ui::InputStatus s) {
    ui::TextInputStyle t;
    t.background = kClear;
    t.border = ui::Border{kClear, 0, ui::Radius(0)};
    // Disabled has no look of its own here: every status but focused gets the muted value colour.
    t.value = s == ui::InputStatus::Focused ? TEXT : TEXT_MUTED;
    t.placeholder = TEXT_DISABLED;
    t.icon = TEXT_DISABLED;
    t.selection = accent(0.32f);
    return t;
}

ui::PickListStyle pick_list(const Theme&, ui::PickListStatus s) {
    ui::PickListStyle p;
    p.text = TEXT;
    p.placeholder = TEXT_DISABLED;
    // The switch sets only the closed field's fill, border and handle. The menu colours follow it
    // because they are the same in every status.
    switch (s) {
        case ui::PickListStatus::Active:
            p.background = FIELD, p.border = {BORDER, 1, ui::Radius(4)}, p.handle = TEXT_MUTED;
            break;
        case ui::PickListStatus::Hovered:
            p.background = white(0.035f), p.border = {BORDER_HOVER, 1, ui::Radius(4)}, p.handle = TEXT;
            break;
        case ui::PickListStatus::Opened: p.background = FIELD, p.border = {ACCENT, 1, ui::Radius(4)}, p.handle = ACCENT; break;
    }
    p.menu_background = SURFACE_CARD;
    p.menu_text = TEXT;
    p.menu_selected_background = accent(0.10f);
    p.menu_selected_text = TEXT;
    p.menu_border = {BORDER, 1, ui::Radius(4)};
    return p;
}

}  // namespace corvanta::app::views::button_style
