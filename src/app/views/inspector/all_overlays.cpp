/*
 * Builds the inspector page for settings that apply to the whole layout. all_overlays_view stacks
 * the sections and leaves out those that have nothing to offer, while the helpers build one
 * section each. They only read the application state: every control carries a message, and a
 * change shows when the page is built again from the new state. Units and theme are read from the
 * document, the accent colours from the overlay canvas.
 */
#include "app/views/inspector/all_overlays.h"

#include <array>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/fonts.h"
#include "app/views/inspector/kelvo/kelvo_inspector.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/drawer.h"
#include "app/views/kit/option_rows.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_picker.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/sidebar_icons.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using compositor::style::SpeedometerStyle;
using project::DisplayUnitSystem;
using ui::Length;

namespace {

Color from_rgba(const compositor::drawing::Rgba& c) { return {c.r, c.g, c.b, c.a}; }

using SwatchFn = ui::Element (*)(Color, std::optional<Color>, float);

// Two rows of six presets and a row for a custom colour. The caller supplies the first row, the
// swatch function and the message of the Custom button, which is all that sets the accent grid
// apart from the gradient one. The current colour goes to each swatch so that it can tell whether
// it is the chosen one.
ui::Element grid(std::array<std::string_view, 6> first, std::optional<Color> current, std::optional<Color> custom,
                 SwatchFn swatch, Message choose) {
    const auto row_of = [&](std::span<const std::string_view> names) {
        std::vector<ui::Element> items;
        for (auto n : names) items.push_back(swatch(preset_colour(n), current, 24));
        auto r = ui::row(std::move(items));
        r.spacing(4);
        return r;
    };
    // The second row is the same for both grids, only the first differs in order.
    constexpr std::array<std::string_view, 6> second = {"Pink", "Teal", "White", "Light Gray", "Coral", "Electric Blue"};
    std::vector<ui::Element> custom_row;
    // A stored custom colour gets a swatch of its own beside the button, so it can be picked again
    // without opening the chooser.
    if (custom) {
        custom_row.push_back(swatch(*custom, current, 24));
        custom_row.push_back(hgap(8));
    }
    // The small square on the button shows the custom colour, or the current one if none is
    // stored, or a default Color if neither is there.
    custom_row.push_back(padded_button(centred_row({color_swatch(custom.value_or(current.value_or(Color{})), 16), hgap(8),
                                                    label("Custom...", 12, bs::TEXT_MUTED)}),
                                       ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), std::move(choose)));
    return column({gap(4), row_of(first), row_of(second), gap(4), centred_row(std::move(custom_row))}, 4);
}

// The choice is sent as a settings message, while the selected side is read from the document's
// overlay.
ui::Element units(const AppState& state) {
    const bool imperial = state.document.overlay.unit_system == 1;  // the units the editor draws with
    const auto message = [](DisplayUnitSystem u) {
        return Message{Message::Settings{SettingsMessage{SettingsMessage::SetUnitSystem{u}}}};
    };
    const SegmentedOption options[] = {{"Metric", message(DisplayUnitSystem::Metric)},
                                       {"Imperial", message(DisplayUnitSystem::Imperial)}};
    // The position of the sliding highlight. When no animation value is stored it falls back to
    // the resting place, which must agree with the selected index: 0 for Metric, 1 for Imperial.
    const float position = state.editor.ui_animations.value_or("global.units", imperial ? 1.0f : 0.0f);
    return titled_section("UNITS", segmented_control(options, imperial ? 1 : 0, position));
}

ui::Element theme_picker(const AppState& state) {
    const auto current = state.document.overlay.styles.speedometer_style;
    std::vector<StyleOptionItem> items;
    // The index is cast straight to the theme and also picks the label, so this limit has to cover
    // the enum's values from 0 to 10. A theme added after them is not offered until the limit is
    // raised.
    for (std::uint8_t i = 0; i < 11; ++i) {
        const auto theme = static_cast<SpeedometerStyle>(i);
        items.push_back({Message{StyleMessage::ChangeOverlayTheme{theme}}, speed_gauge_style_label(i), std::nullopt, std::nullopt,
                         theme == current});
    }
    return titled_section("THEME", style_picker(std::move(items), state.editor.ui_animations.value("global.overlay_theme")));
}

// Overrides can sit in two places, in the canvas's own collection and in the style of single
// elements. An element present in both is counted twice, which does no harm as the caller only
// asks whether the count is zero.
std::size_t gradient_overrides(const AppState& state) {
    std::size_t n = state.overlay_canvas.overlay_gradient_accent_overrides.size();
    for (const auto& e : state.document.overlay.layout.elements) n += e.style.gradient_accent_color ? 1 : 0;
    return n;
}

ui::Element accent_block(std::string_view title, ui::Element grid_element) {
    return column({label(title, 12, bs::TEXT_MUTED), std::move(grid_element)}, 4);
}

// The content of the COLORS section depends on the theme. An empty result makes the page leave out
// the whole section, title included.
std::optional<ui::Element> colours(const AppState& state) {
    switch (state.document.overlay.styles.speedometer_style) {
        case SpeedometerStyle::Modern: return accent_block("Accent Color", accent_color_grid(state));
        case SpeedometerStyle::GradientRing: {
            auto block = accent_block("Gradient Accent", gradient_accent_grid(state));
            // The reset button appears only once something overrides the shared gradient accent,
            // otherwise it would have nothing to reset.
            if (gradient_overrides(state) == 0) return block;
            auto reset =
                padded_button(label("Reset Gradient Overrides", 12, bs::TEXT_MUTED), ui::Padding(8, 16),
                              ui::ButtonStyleFn(bs::secondary), Message{StyleMessage::ResetAllGradientAccentOverrides{}});
            return column({block, gap(4), reset}, 0);
        }
        // This theme gets its text preset here and no accent grid, though the result still lands
        // under the COLORS title.
        case SpeedometerStyle::Minimal: return global_text_fonts_section(state, "MINIMAL PRESET");
        case SpeedometerStyle::Editorial:
        case SpeedometerStyle::RaceBroadcast:
            return column({label("Accent Color", 12, bs::TEXT_MUTED), accent_color_grid(state), gap(8),
                           global_text_fonts_section(state, "TEXT PRESET")},
                          4);
        // The remaining themes offer no colour choice on this page.
        default: return std::nullopt;
    }
}

}  // namespace

// The accent in use and the custom colour are separate values, so the custom swatch stays on offer
// while a preset is the current accent.
ui::Element accent_color_grid(const AppState& state) {
    const auto& c = state.overlay_canvas;
    const std::optional<Color> custom = c.custom_accent_color ? std::optional(from_rgba(*c.custom_accent_color)) : std::nullopt;
    return grid({"Orange", "Cyan", "Green", "Red", "Purple", "Yellow"}, from_rgba(c.accent_color), custom,
                views::accent_swatch_button, Message{StyleMessage::ChooseGlobalAccentColor{}});
}

// Works like the accent grid but with the gradient's own colours, swatch function and messages, so
// a pick here does not send a change of the plain accent. Its first row starts with Purple instead
// of Orange.
ui::Element gradient_accent_grid(const AppState& state) {
    const auto& c = state.overlay_canvas;
    const std::optional<Color> custom =
        c.custom_gradient_accent_color ? std::optional(from_rgba(*c.custom_gradient_accent_color)) : std::nullopt;
    return grid({"Purple", "Cyan", "Orange", "Green", "Red", "Yellow"}, from_rgba(c.gradient_accent_color), custom,
                views::gradient_accent_swatch_button, Message{StyleMessage::ChooseGlobalGradientAccentColor{}});
}

ui::Element all_overlays_view(const AppState& state) {
    auto title = centred_row({svg_icon(views::icons::sliders(), 16, bs::ACCENT), label("All Overlays", 14, bs::TEXT)}, 8);
    // The layout presets open beside the preview, in place of these settings.
    auto presets = sidebar_nav_row(sidebar_icons::grid(), "Layout Presets", false, true,
                                   Message{Message::Preset{PresetMessage{PresetMessage::ShowPanel{}}}});
    // These sections are present for every theme. The optional ones are appended after them, which
    // keeps the upper part of the page in place when the theme changes.
    std::vector<ui::Element> items{column({title, rule(), presets}, 8), units(state), theme_picker(state),
                                   titled_section("DISPLAY", font_weight_picker(state))};
    // The value is moved out of the optional, so it must not be used again after this line.
    if (auto c = colours(state)) items.push_back(titled_section("COLORS", std::move(*c)));
    if (auto k = kelvo::kelvo_overlays_section(state)) {
        // This title belongs to the inner block and hides the page title of the same name, which
        // was already placed in the list above.
        auto title = centred_row({svg_icon(views::icons::sliders(), 12, bs::TEXT_DISABLED), caption("KELVO OVERLAYS")}, 6);
        items.push_back(column({title, std::move(*k)}, 12));
    }
    return column(std::move(items), 24);
}

}  // namespace corvanta::app::views::inspector
