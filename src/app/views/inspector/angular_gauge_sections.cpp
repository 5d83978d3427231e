/*
 * Builds the inspector controls for an angular side gauge: its side, variant, fill and effect
 * intensity. Each section reads the element's configuration through gauge_config_for and holds no
 * state of its own. A control sends a StyleMessage with the element's id, and the sections are
 * built anew from the changed configuration. uses_angular_gauge tells whether an element has this
 * look, and append_angular_gauge_sections adds the three main sections in their order.
 */
#include "app/views/inspector/angular_gauge_sections.h"

#include <cmath>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using compositor::style::AngularSideGaugeLook;
using compositor::style::AngularSideGaugeVariant;
using compositor::style::GaugeFillDirection;
using compositor::style::GaugeFillMode;
using compositor::style::GaugeHandedness;
using ui::Length;

namespace {

// The colours shown for the two ends of the fill when the element has no readable colour of its
// own.
constexpr std::string_view kDefaultStart = "#00D8FF";
constexpr std::string_view kDefaultEnd = "#6757FF";

// The highlight's position is looked up by control and by element id, so two gauges do not share
// one animation. Without a stored value it rests on the selected index.
float element_position(const EditorViewState& editor, std::string_view key, const OverlayElement& e, std::size_t selected) {
    return editor.ui_animations.element_value_or(key, e.id.bytes, static_cast<float>(selected));
}

// Tries the stored text first, then the default for that end. Text that cannot be parsed is
// treated like a missing colour.
ui::Color fill_colour(const AngularSideGaugeConfig& c, bool end) {
    const auto& stored = end ? c.fill_end_color : c.fill_start_color;
    if (auto parsed = parse_colour_text(stored)) return *parsed;
    // White is the last resort, used only if the default text itself could not be parsed.
    return parse_colour_text(std::string(end ? kDefaultEnd : kDefaultStart)).value_or(ui::Color{1, 1, 1, 1});
}

// A slider from 0 to 1 in steps of 0.05 with a percentage beside it, so 0.35 reads "35%". The
// callback gets the raw slider value.
ui::Element titled_level_slider(std::string_view title, float level, std::function<Message(double)> on_change,
                                std::string_view id) {
    auto slider = ui::slider(0.0, 1.0, level);
    slider.step(0.05).width(Length::fill()).id(std::string(id));
    slider.on_change(std::move(on_change));
    auto readout = label(level_percent(level), 12, bs::TEXT);
    // A fixed width keeps the slider from changing length as the text goes from "5%" to "100%".
    readout.width(Length::fixed(45));
    return titled_section(title, centred_row({slider, readout}, 8));
}

}  // namespace

// Accepts a null pointer and an element without an override, and answers false for both. The type
// of the element is not checked, only its look.
bool uses_angular_gauge(const OverlayElement* e) {
    return e && e->style_override && std::holds_alternative<AngularSideGaugeLook>(e->style_override->payload);
}

// The level to show for an optional setting: unset, NaN and infinite all count as full, and the
// rest is held between 0 and 1. So 1.7 gives 1 and -0.2 gives 0.
float effective_level(const std::optional<float>& level) {
    if (!level || !std::isfinite(*level)) return 1.0f;
    return std::fmin(std::fmax(*level, 0.0f), 1.0f);
}

// Rounds before the cast, which would otherwise cut the fraction off: 0.996 reads "100%", not
// "99%".
std::string level_percent(float level) { return fmt::format("{}%", static_cast<int>(std::round(level * 100.0f))); }

// The number of the stored side is also the index of the selected option, so the options have to
// stand in the order of the enum's values.
ui::Element angular_gauge_side_control(const EditorViewState& editor, const OverlayElement& e) {
    const auto side = gauge_config_for(e).handedness;
    const SegmentedOption options[] = {
        {"Left", Message{StyleMessage::ChangeGaugeSide{e.id, static_cast<std::uint8_t>(GaugeHandedness::Left)}}},
        {"Right", Message{StyleMessage::ChangeGaugeSide{e.id, static_cast<std::uint8_t>(GaugeHandedness::Right)}}},
    };
    const auto selected = static_cast<std::size_t>(side);
    return segmented_control(options, selected, element_position(editor, "angular_side_gauge.side", e, selected));
}

// The position of a name is the variant's number, both for finding the current one and in the
// message sent. The names must therefore keep the order of the enum, and a new variant needs its
// name at the matching place.
ui::Element angular_gauge_variant_list(const OverlayElement& e) {
    static constexpr std::string_view kNames[] = {"Reduced Rail", "Blue Glass", "Graphite Track", "Prismatic Telemetry"};
    const auto current = gauge_config_for(e).variant;
    std::vector<ui::Element> rows;
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const bool on = static_cast<std::size_t>(current) == i;
        auto name = label(kNames[i], 12, on ? bs::TEXT : bs::TEXT_MUTED);
        name.width(Length::fill());
        // Rows that are not selected get an empty space where the check mark would be, so the
        // names keep nearly the same width in each row.
        auto mark = on ? svg_icon(views::icons::check(), 15, bs::ACCENT) : ui::space(Length::fixed(17), Length::shrink());
        auto row = centred_row({name, mark}, 8);
        row.width(Length::fill());
        // The button wraps the whole row, so a click beside the name selects the variant too.
        auto b = padded_button(row, ui::Padding(8, 12), ui::ButtonStyleFn(bs::ghost),
                               Message{StyleMessage::ChangeGaugeVariant{e.id, static_cast<std::uint8_t>(i)}});
        b.width(Length::fill());
        rows.push_back(b);
    }
    return column(std::move(rows), 0);
}

// One builder for both ends of the fill. The flag picks the colour and the title, and goes into
// the messages as 0 for the start and 1 for the end.
ui::Element angular_gauge_fill_color_section(const OverlayElement& e, bool end) {
    const auto c = gauge_config_for(e);
    const ui::Color current = fill_colour(c, end);
    // The alpha is set to 1 for the preset row, so that a partly transparent stored colour is
    // compared by its red, green and blue alone.
    const Color as_payload{current.r, current.g, current.b, 1};
    auto swatch_row = ui::row(preset_swatches(gauge_fill_presets(), as_payload,
                                              SwatchTarget{SwatchRow::GaugeFill, static_cast<std::uint8_t>(end ? 1 : 0), e.id}));
    swatch_row.spacing(4);
    auto swatch = ui::container(ui::space(Length::fixed(16), Length::fixed(16)));
    swatch.style(ui::ContainerStyle{current, std::nullopt, ui::Border{bs::white(0.3f), 1, ui::Radius(4)}, {}});
    auto custom = padded_button(centred_row({swatch, hgap(8), label("Custom...", 12, bs::TEXT_MUTED)}), ui::Padding(4, 8),
                                ui::ButtonStyleFn(bs::secondary),
                                Message{StyleMessage::ChooseGaugeFillColor{static_cast<std::uint8_t>(end ? 1 : 0), e.id}});
    return titled_section(end ? "End Color" : "Start Color", column({swatch_row, custom}, 4));
}

// The section grows with the fill mode: Variant shows no colours, Solid shows the start colour,
// and Gradient shows both colours and the direction. Opacity is there in all three.
ui::Element angular_gauge_fill_section(const EditorViewState& editor, const OverlayElement& e) {
    const auto c = gauge_config_for(e);
    std::vector<ui::Element> items;
    const SegmentedOption modes[] = {
        {"Variant", Message{StyleMessage::ChangeGaugeFill{e.id, static_cast<std::uint8_t>(GaugeFillMode::VariantDefault)}}},
        {"Solid", Message{StyleMessage::ChangeGaugeFill{e.id, static_cast<std::uint8_t>(GaugeFillMode::Solid)}}},
        {"Gradient", Message{StyleMessage::ChangeGaugeFill{e.id, static_cast<std::uint8_t>(GaugeFillMode::Gradient)}}},
    };
    // As with the side, the enum's number serves as the option index, so the order of the list
    // above matters.
    const auto mode = static_cast<std::size_t>(c.fill_mode);
    items.push_back(segmented_control(modes, mode, element_position(editor, "angular_side_gauge.fill_mode", e, mode)));
    if (c.fill_mode != GaugeFillMode::VariantDefault) items.push_back(angular_gauge_fill_color_section(e, false));
    if (c.fill_mode == GaugeFillMode::Gradient) {
        items.push_back(angular_gauge_fill_color_section(e, true));
        const SegmentedOption directions[] = {
            {"Along Fill",
             Message{StyleMessage::ChangeGaugeGradientDirection{e.id, static_cast<std::uint8_t>(GaugeFillDirection::AlongFill)}}},
            {"Across Gauge", Message{StyleMessage::ChangeGaugeGradientDirection{
                                 e.id, static_cast<std::uint8_t>(GaugeFillDirection::AcrossGauge)}}},
        };
        const auto dir = static_cast<std::size_t>(c.fill_direction);
        items.push_back(titled_section(
            "Direction",
            segmented_control(directions, dir, element_position(editor, "angular_side_gauge.fill_direction", e, dir))));
    }
    // The callback runs later, when the slider moves, so it holds a copy of the id and not a
    // reference to the element, which may be gone by then.
    const ElementId id = e.id;
    items.push_back(titled_level_slider(
        "Fill Opacity", effective_level(c.fill_opacity),
        [id](double v) {
            return Message{StyleMessage::ChangeGaugeFillOpacity{id, static_cast<float>(v)}};
        },
        "gauge-fill-opacity"));
    // Each setting that departs from its default counts, even one the current mode does not show:
    // a start colour kept while the mode is Variant still brings up the reset button. An opacity
    // stored as 1 counts as well, because the test is whether a value is set.
    const bool customised = c.fill_opacity || c.fill_mode != GaugeFillMode::VariantDefault || c.fill_start_color ||
                            c.fill_end_color || c.fill_direction == GaugeFillDirection::AcrossGauge;
    if (customised)
        items.push_back(padded_button(label("Reset Fill", 12, bs::TEXT_MUTED), ui::Padding(4, 8),
                                      ui::ButtonStyleFn(bs::plain_text), Message{StyleMessage::ResetGaugeFill{e.id}}));
    return column(std::move(items), 16);
}

// The caller passes the level to show, so nothing is read from the configuration here. The value
// should already lie between 0 and 1, as effective_level returns it.
ui::Element angular_gauge_intensity_section(const OverlayElement& e, float intensity) {
    const ElementId id = e.id;
    return titled_level_slider(
        "Effect Intensity", intensity,
        [id](double v) {
            return Message{StyleMessage::ChangeGaugeEffectIntensity{id, static_cast<float>(v)}};
        },
        "gauge-effect-intensity");
}

// Adds to the end of the caller's list and leaves what is already there alone. The intensity
// slider is not among these sections and has to be placed separately.
void append_angular_gauge_sections(std::vector<ui::Element>& items, const EditorViewState& editor, const OverlayElement& e) {
    items.push_back(titled_section("SIDE", angular_gauge_side_control(editor, e)));
    items.push_back(titled_section("VARIANT", angular_gauge_variant_list(e)));
    items.push_back(titled_section("FILL", angular_gauge_fill_section(editor, e)));
}

}  // namespace corvanta::app::views::inspector
