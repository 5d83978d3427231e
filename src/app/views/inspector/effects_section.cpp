/*
 * Builds the effects rows for the pixel and 3D looks of overlay elements.
 * metric_voxel_luxe_section decides whether a single-value kind has such a section and titles it;
 * voxel_luxe_section then fills it with colours, shadow, reflection and the extras that the
 * element's look calls for. Values missing from the element's style are shown through fallbacks
 * and are not written back. The controls carry messages with the element's id, and particle
 * effects are described by constant tables that one function turns into rows.
 */
#include "app/views/inspector/effects_section.h"

#include <array>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/inspector_builders.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/steppers.h"
#include "app/views/look/button_style.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/widgets/speed_format.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using compositor::style::ElevationGraphStyle;
using compositor::style::PixelAnimationAmount;
using compositor::style::PixelFontChoice;
using compositor::style::SpeedometerStyle;
using compositor::style::VoxelLuxeAmount;
using ui::Length;

namespace {

using K = OverlayType;

// Colours shown while the element stores none, or stores a text that does not parse. They feed the
// swatches here and are not saved in the style. kLabel serves two slots: the label of ordinary
// elements and the separate label of the elevation graph.
constexpr ui::Color kFace{0.96f, 0.99f, 1.0f, 1.0f};
constexpr ui::Color kLabel{1.0f, 0.82f, 0.48f, 1.0f};
constexpr ui::Color kCompleted{1.0f, 0.18f, 0.16f, 1.0f};
constexpr ui::Color kSide{0.012f, 0.105f, 0.205f, 1.0f};
constexpr ui::Color kRim{0.34f, 0.92f, 1.0f, 1.0f};
// Until a colour is chosen the flame burns fire orange: its swatch shows that.
constexpr ui::Color kFlame{1.0f, 0.45f, 0.12f, 1.0f};
constexpr ui::Color kWind{0.35f, 0.75f, 0.95f, 1.0f};
constexpr ui::Color kStars{0.16f, 0.68f, 1.0f, 1.0f};
constexpr ui::Color kFire{1.0f, 0.48f, 0.1f, 1.0f};

// The 34 single-value kinds that carry the effects section.
constexpr std::array kEffectKinds{
    K::AverageSpeed,
    K::SectionAvgSpeed,
    K::SectionAvgGrade,
    K::HeartRate,
    K::Power,
    K::Cadence,
    K::Temperature,
    K::Elevation,
    K::FlightAltitude,
    K::DroneForwardSpeed,
    K::DroneSidewaysSpeed,
    K::AircraftPitch,
    K::AircraftRoll,
    K::AircraftYaw,
    K::GimbalPitch,
    K::GimbalRoll,
    K::GimbalYaw,
    K::Gradient,
    K::NormalizedPower,
    K::AveragePower,
    K::VariabilityIndex,
    K::Pace,
    K::AveragePace,
    K::GradeAdjustedPace,
    K::FinishProjection,
    K::PaceVsTarget,
    K::Kilojoules,
    K::PowerToWeight,
    K::TrainingStress,
    K::Clock,
    K::DistanceLeft,
    K::DistanceHome,
    K::RideDuration,
    K::VerticalSpeed,
};

// Gates metric_voxel_luxe_section. A kind left out of the list gets no section there, whatever its
// look.
bool has_effects(OverlayType kind) {
    for (auto k : kEffectKinds)
        if (k == kind) return true;
    return false;
}

ui::Element swatch(ui::Color colour) {
    auto s = ui::container(ui::space(Length::fixed(16), Length::fixed(16)));
    s.style(ui::ContainerStyle{colour, std::nullopt, ui::Border{bs::white(0.3f), 1, ui::Radius(4)}, {}});
    return s;
}

ui::Element text_button(std::string_view text, Message m) {
    return padded_button(label(text, 12, bs::TEXT_MUTED), ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), std::move(m));
}

// One colour row of a particle group: same look as a slot row, its own messages.
ui::Element group_color_row(std::string_view name, const std::optional<std::string>& text, ui::Color fallback, Message custom,
                            Message reset) {
    // The swatch colour and the "is set" flag are judged apart: a stored text that fails to parse
    // shows the fallback but still counts as set, so it can be reset.
    return custom_color_row(name, parse_colour_text(text).value_or(fallback), text.has_value(), std::move(custom),
                            std::move(reset));
}

// One number field for a threshold. An absent value becomes an empty text, which is different from
// a stored 0, shown as "0".
ui::Element threshold_row(const Document& document, const OverlayElement& e, ThresholdField field,
                          const std::optional<std::uint32_t>& value) {
    const auto spec = threshold_spec(field);
    const std::string text = value ? std::to_string(*value) : std::string();
    const ElementId id = e.id;
    return numeric_input_stepper(
        spec.label, spec.placeholder, text, threshold_unit(document, e),
        [field, id](const std::string& typed) { return threshold_message(field, id, typed); }, threshold_message(field, id, text),
        std::nullopt, std::nullopt);
}

// A toggle row that opens its rows only while on.
ui::Element effect_group(const EditorViewState& editor, std::string_view name, std::string_view key, bool on, Message toggle,
                         std::vector<ui::Element> rows_when_on) {
    // The switch and the rows follow different sources: the switch is drawn from its animation
    // under the key, while the rows go by the plain flag and so appear or vanish at once. Each
    // group needs a key of its own, or two switches would share an animation.
    std::vector<ui::Element> items;
    items.push_back(toggle_row(name, std::nullopt, editor.ui_animations.switch_value(key, on), std::move(toggle), 10, 0));
    if (on)
        for (auto& r : rows_when_on) items.push_back(std::move(r));
    return column(std::move(items), 8);
}

// A reactive effect of the speedometer's looks: its switch, its threshold rows and its colour.
using Style = compositor::style::InstanceStyle;
// Pairs an input field with the style member it edits, held as a member pointer so that one
// constant table serves every element.
struct Threshold {
    ThresholdField field;
    std::optional<std::uint32_t> Style::*value;
};
// Describes an effect completely enough for particle_group to build it without knowing which
// effect it is. The member pointers say where the values are read and the enumerators say which
// change is sent; both have to name the same setting, as nothing checks that they agree.
struct ParticleGroup {
    std::string_view name, key;
    std::optional<bool> Style::*enabled;
    StyleToggle toggle;
    // An empty slot is skipped, which is how an effect with a single threshold is written.
    std::array<std::optional<Threshold>, 2> thresholds;
    std::string_view colour_name;
    std::optional<std::string> Style::*colour;
    ui::Color fallback;
    StyleColour colour_row;
};

// Used with the PixelGlow speedometer look, like the fire group; both have a minimum and a peak.
constexpr ParticleGroup kStarsGroup{"Shooting Stars",
                                    "voxel_luxe.stars",
                                    &Style::voxel_luxe_stars_enabled,
                                    StyleToggle::ToggleRetroPixelShootingStars,
                                    {Threshold{ThresholdField::StarsMinimum, &Style::voxel_luxe_stars_min_value},
                                     Threshold{ThresholdField::StarsPeak, &Style::voxel_luxe_stars_peak_value}},
                                    "Star Color",
                                    &Style::voxel_luxe_stars_color,
                                    kStars,
                                    StyleColour::ChangeRetroPixelStarsColor};
constexpr ParticleGroup kFireGroup{"Pixel Fire",
                                   "voxel_luxe.pixel_fire",
                                   &Style::voxel_luxe_pixel_fire_enabled,
                                   StyleToggle::ToggleRetroPixelFire,
                                   {Threshold{ThresholdField::FireMinimum, &Style::voxel_luxe_pixel_fire_min_value},
                                    Threshold{ThresholdField::FirePeak, &Style::voxel_luxe_pixel_fire_peak_value}},
                                   "Fire Color",
                                   &Style::voxel_luxe_pixel_fire_color,
                                   kFire,
                                   StyleColour::ChangeRetroPixelFireColor};
// Used with the other speedometer looks, like the wind group; both have a peak and leave the
// second slot empty.
constexpr ParticleGroup kFlameGroup{"Energy Flame",
                                    "voxel_luxe.flame",
                                    &Style::voxel_luxe_flame_enabled,
                                    StyleToggle::ToggleThreeDDigitalEnergyFlame,
                                    {Threshold{ThresholdField::FlamePeak, &Style::voxel_luxe_flame_peak_value}, std::nullopt},
                                    "Flame Color",
                                    &Style::voxel_luxe_flame_color,
                                    kFlame,
                                    StyleColour::ChangeThreeDDigitalFlameColor};
constexpr ParticleGroup kWindGroup{"Wind Streaks",
                                   "voxel_luxe.wind",
                                   &Style::voxel_luxe_wind_enabled,
                                   StyleToggle::ToggleThreeDDigitalWindStreaks,
                                   {Threshold{ThresholdField::WindPeak, &Style::voxel_luxe_wind_peak_value}, std::nullopt},
                                   "Wind Color",
                                   &Style::voxel_luxe_wind_color,
                                   kWind,
                                   StyleColour::ChangeThreeDDigitalWindColor};

// Reads the group's members from the element's style and turns them into a switch with rows. The
// rows are built even while the effect is off; effect_group then drops them.
ui::Element particle_group(const AppState& state, const OverlayElement& e, const ParticleGroup& g) {
    // An effect that was never set counts as off, so the first press sends true.
    const bool on = (e.style.*g.enabled).value_or(false);
    std::vector<ui::Element> rows;
    for (const auto& t : g.thresholds)
        if (t) rows.push_back(threshold_row(state.document, e, t->field, e.style.*t->value));
    // The first message asks for a colour to be picked; the second carries an empty colour, which
    // clears the stored one and brings back the fallback.
    rows.push_back(group_color_row(g.colour_name, e.style.*g.colour, g.fallback,
                                   Message{StyleMessage::PickColour{g.colour_row, e.id}},
                                   Message{StyleMessage::Colour{g.colour_row, e.id, std::nullopt}}));
    return effect_group(state.editor, g.name, g.key, on, Message{StyleMessage::Toggle{g.toggle, !on, e.id}}, std::move(rows));
}

PixelFontChoice resolved_font(const OverlayElement& e) {
    return e.style.voxel_luxe_pixel_font.value_or(PixelFontChoice::Upheaval);
}

// The swatch depends on whether the text parses, the wording on whether a text is stored at all.
// With nothing stored the swatch has zero alpha, leaving its border visible, and the button reads
// "Transparent".
ui::Element inner_fill_row(const OverlayElement& e) {
    const auto& text = e.style.voxel_luxe_inner_color;
    const auto colour = parse_colour_text(text).value_or(ui::Color{0, 0, 0, 0});
    auto content = centred_row({swatch(colour), hgap(8), label(text ? "Custom..." : "Transparent", 12, bs::TEXT_MUTED)});
    std::vector<ui::Element> buttons;
    buttons.push_back(padded_button(content, ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                                    Message{StyleMessage::PickColour{StyleColour::ChangeRetroPixelInnerFill, e.id}}));
    // The way back to transparent is offered once there is a stored colour to clear.
    if (text)
        buttons.push_back(text_button("Transparent",
                                      Message{StyleMessage::Colour{StyleColour::ChangeRetroPixelInnerFill, e.id, std::nullopt}}));
    auto line = ui::row(std::move(buttons));
    line.spacing(8);
    return labeled_row("Inner Fill", line);
}

}  // namespace

// Appends to the caller's list instead of returning a column, so the rows share the spacing of the
// section around them. The inner fill depends on the resolved font and shows for Zuvodori alone;
// since the default is Upheaval, an element with no font set has no such row.
void retro_pixel_font_rows(std::vector<ui::Element>& out, const OverlayElement& e, bool with_animations) {
    const auto font = resolved_font(e);
    out.push_back(labeled_row("Font", pixel_font_picker(e.id, font)));
    if (font == PixelFontChoice::Zuvodori) out.push_back(inner_fill_row(e));
    if (with_animations)
        out.push_back(labeled_row("Animations", retro_pixel_animations_picker(e.id, e.style.voxel_luxe_pixel_animations.value_or(
                                                                                        PixelAnimationAmount::Off))));
}

namespace {

// The element's own style comes first and the document's style is the fallback; the same order
// applies to the elevation graph below.
SpeedometerStyle speedometer_style_of(const Document& document, const OverlayElement& e) {
    return e.style.speedometer_style.value_or(document.overlay.styles.speedometer_style);
}

ElevationGraphStyle elevation_graph_style_of(const Document& document, const OverlayElement& e) {
    return e.style.elevation_graph_style.value_or(document.overlay.styles.elevation_graph_style);
}

// The element's resolved metric look: its own override, else the kind-wide look.
bool metric_look_is_retro(const Document& document, const OverlayElement& e) {
    // An override settles the question either way: an element set to Modern gives false even when
    // its kind is set to RetroPixel. The kind's index is consulted just for elements without one.
    if (const auto m = metric_override(&e)) return *m == MetricStyle::RetroPixel;
    return overlay_style_index(document.overlay.styles, e.overlay_type) == static_cast<std::uint8_t>(MetricStyle::RetroPixel);
}

}  // namespace

// Discards any alpha the parser returns and uses 1, so swatches are opaque. Missing and unreadable
// texts both give an empty result, which lets callers supply their fallback with value_or.
std::optional<ui::Color> parse_colour_text(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto c = compositor::overlay::canvas::styles_state::parse_hex_color(*text);
    if (!c) return std::nullopt;
    return ui::Color{c->r, c->g, c->b, 1.0f};
}

// An element without its own speed unit is treated as Auto, with the document's imperial setting
// passed along to settle the text.
std::string_view threshold_unit(const Document& document, const OverlayElement& e) {
    return compositor::drawing::speed_unit_text(e.style.speed_unit.value_or(compositor::style::SpeedUnit::Auto),
                                                imperial_units(document));
}

// The label takes the spare width, so the controls of successive rows line up at the right edge.
ui::Element labeled_row(std::string_view name, ui::Element control) {
    auto text = label(name, 12, bs::TEXT_MUTED);
    text.width(Length::fill());
    auto r = ui::row({text, std::move(control)});
    // In a narrow inspector the control goes under its label, which then reads whole.
    r.spacing(10).align_y(ui::Align::Center).width(Length::fill()).stack_when_narrow(4);
    return r;
}

// The slot number tells the messages which colour is meant, so it has to match the style member
// passed as the colour. Note the different argument order of the two messages.
ui::Element voxel_luxe_color_row(ElementId id, std::uint8_t slot, std::string_view name, const std::optional<std::string>& colour,
                                 ui::Color fallback) {
    // The reset goes through the plain change message: the chooser's result message drops an
    // absent colour.
    return custom_color_row(name, parse_colour_text(colour).value_or(fallback), colour.has_value(),
                            Message{StyleMessage::ChooseThreeDDigitalColor{slot, id}},
                            Message{StyleMessage::ChangeThreeDDigitalColor{std::nullopt, id, slot}});
}

// Slots 0 to 3 exist for each element, but on the elevation graph 0 and 1 mean the upcoming and
// completed parts. That is why its label colour moves to slot 4, which other kinds do not show.
ui::Element voxel_luxe_section(const AppState& state, const OverlayElement& e) {
    const auto& s = e.style;
    const bool graph = e.overlay_type == K::ElevationGraph;
    std::vector<ui::Element> rows;
    rows.push_back(voxel_luxe_color_row(e.id, 0, graph ? "Upcoming" : "Face Color", s.voxel_luxe_number_color, kFace));
    rows.push_back(voxel_luxe_color_row(e.id, 1, graph ? "Completed" : "Label Color", s.voxel_luxe_label_color,
                                        graph ? kCompleted : kLabel));
    rows.push_back(voxel_luxe_color_row(e.id, 2, "Side Color", s.voxel_luxe_side_color, kSide));
    rows.push_back(voxel_luxe_color_row(e.id, 3, "Rim Color", s.voxel_luxe_rim_color, kRim));
    if (graph) {
        rows.push_back(voxel_luxe_color_row(e.id, 4, "Label Color", s.voxel_luxe_elevation_label_color, kLabel));
        // The graph returns early, so it has no shadow, reflection or particle rows, and its font
        // rows come without the animations picker.
        if (elevation_graph_style_of(state.document, e) == ElevationGraphStyle::RetroPixel) retro_pixel_font_rows(rows, e, false);
        return column(std::move(rows), 8);
    }
    // An unset shadow or reflection is shown as Balanced; the style stays unset until the user
    // picks a value.
    rows.push_back(labeled_row(
        "Ground Shadow", three_d_digital_shadow_picker(e.id, s.voxel_luxe_readability.value_or(VoxelLuxeAmount::Balanced))));
    rows.push_back(labeled_row(
        "Reflection", three_d_digital_reflection_picker(e.id, s.voxel_luxe_reflection.value_or(VoxelLuxeAmount::Balanced))));
    if (e.overlay_type == K::SpeedGauge) {
        // The speed gauge has two sets of effects. PixelGlow gets the pixel font with stars and
        // fire, and any other style reaching this point gets flame and wind.
        if (speedometer_style_of(state.document, e) == SpeedometerStyle::PixelGlow) {
            retro_pixel_font_rows(rows, e, true);
            rows.push_back(particle_group(state, e, kStarsGroup));
            rows.push_back(particle_group(state, e, kFireGroup));
        } else {
            rows.push_back(particle_group(state, e, kFlameGroup));
            rows.push_back(particle_group(state, e, kWindGroup));
        }
    } else if (metric_look_is_retro(state.document, e)) {
        retro_pixel_font_rows(rows, e, true);
    }
    return column(std::move(rows), 8);
}

// Returns an empty optional, not an empty section, so that no title is left standing alone. Three
// things must hold: the kind is listed, an element of it can be inspected, and its look is
// RetroPixel or VoxelLuxe.
std::optional<ui::Element> metric_voxel_luxe_section(const AppState& state, OverlayType kind) {
    if (!has_effects(kind)) return std::nullopt;
    // With nothing selected the policy falls back to the first element, so the section can appear
    // without a selection and then edits that element.
    const auto* e = inspected_element(state, kind, ElementPolicy::SelectedOrFirst);
    if (!e) return std::nullopt;
    const auto style = metric_style_index(state, kind);
    const bool retro = style == static_cast<std::uint8_t>(MetricStyle::RetroPixel);
    if (!retro && style != static_cast<std::uint8_t>(MetricStyle::VoxelLuxe)) return std::nullopt;
    // The title follows the style index read above, while the font rows inside follow
    // metric_look_is_retro; a change to how looks are resolved has to cover both.
    return titled_section(retro ? "RETRO PIXEL" : "3D DIGITAL", voxel_luxe_section(state, *e));
}

}  // namespace corvanta::app::views::inspector
