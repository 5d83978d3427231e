/*
 * Builds the colour swatches of the style panels, the clip list rows and the message for a text
 * parameter. The swatch buttons share one path: a message is chosen for the target, the colour is
 * compared with the current one to decide the marking, and swatch wraps the square in a button
 * that sends the message. Nothing here changes a setting; the functions just return elements and
 * messages built from their arguments.
 */
#include "app/views/kit/swatches.h"

#include <cmath>

#include "app/message/style_message.h"
#include "app/views/kit/buttons.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/sidebar_texts.h"
#include "core/shown_name.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

ui::Color ui_colour(Color c) { return {c.r, c.g, c.b, c.a}; }

// The box has no content, so its size comes entirely from side.
ui::Element square(Color colour, float side, ui::Color border, float border_width) {
    auto box = ui::container(ui::space(Length::shrink(), Length::shrink()));
    box.width(side).height(side).style(
        ui::ContainerStyle{ui_colour(colour), std::nullopt, ui::Border{border, border_width, ui::Radius(4)}, {}});
    return box;
}

// Selection shows in the border alone, 2 wide in white against 1 wide in a weaker tone. The box
// keeps its side either way, so marking a swatch doesn't shift its neighbours.
ui::Element marked_square(Color colour, float side, bool selected) {
    return selected ? square(colour, side, bs::WHITE, 2) : square(colour, side, bs::white(0.2f), 1);
}

// The padding lies outside the square: side 24 with padding 1 asks for a button of 26. The bare
// style is applied to the button, and the visible border belongs to the square inside.
ui::Element swatch(Color colour, float side, bool selected, Message message, float padding) {
    auto b = ui::button(marked_square(colour, side, selected));
    b.padding(ui::Padding(padding)).style(ui::ButtonStyleFn(bs::bare)).on_press(std::move(message));
    return b;
}

// Without a current colour nothing matches, so a row with no value set shows no marked swatch.
bool matches(std::optional<Color> current, Color c) { return current && same_swatch_colour(*current, c); }

}  // namespace

// Compares red, green and blue and ignores alpha, so two colours that differ just in opacity count
// as the same. The relation isn't transitive: 0.500 matches 0.508 and 0.508 matches 0.516, but
// 0.500 doesn't match 0.516. Don't use it to group or deduplicate colours.
bool same_swatch_colour(Color a, Color b) {
    // Differences are taken to a millionth first, so a float difference of 0.0099999 (0.51f - 0.5f)
    // counts as the 0.01 it stands for.
    const auto close = [](float x, float y) { return std::round(std::fabs(double(x) - double(y)) * 1e6) < 1e4; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// A plain display square without a button, so it sends no message.
ui::Element color_swatch(Color colour, float side) { return square(colour, side, bs::white(0.3f), 1); }

// The caller decides the selected state here, unlike the accent buttons below, which compare with
// the current colour themselves.
ui::Element swatch_button(Color colour, bool selected, Message message) {
    return swatch(colour, 22, selected, std::move(message), 0);
}

ui::Element accent_swatch_button(Color colour, std::optional<Color> current, float side) {
    return swatch(colour, side, matches(current, colour), Message{StyleMessage::ChangeGlobalAccentColor{colour}}, 0);
}

ui::Element gradient_accent_swatch_button(Color colour, std::optional<Color> current, float side) {
    return swatch(colour, side, matches(current, colour), Message{StyleMessage::ChangeGlobalGradientAccentColor{colour}}, 0);
}

// With an element the message addresses that one element, otherwise it carries the overlay kind.
// The marking depends on current alone, so the caller must pass the colour that belongs to the
// same target.
ui::Element overlay_gradient_swatch_button(Color colour, std::optional<Color> current, float side,
                                           std::optional<ElementId> element, OverlayType kind) {
    Message m = element ? Message{StyleMessage::ChangeGradientAccent{colour, *element}}
                        : Message{StyleMessage::SetOverlayGradientAccent{colour, kind}};
    return swatch(colour, side, matches(current, colour), std::move(m), 0);
}

// Appends to out and leaves what it already holds, so several sections can be collected in one
// list.
void route_map_swatches(std::span<const Color> palette, std::optional<Color> current, RouteMapColourSection section,
                        float dot_side, std::vector<ui::Element>& out) {
    // dot_side counts for the Dot section alone; the base and progress rows use 24 whatever the
    // caller passes.
    const float side = section == RouteMapColourSection::Dot ? dot_side : 24.0f;
    for (const Color& c : palette) {
        Message m = section == RouteMapColourSection::Base       ? Message{StyleMessage::ChangeRouteMapBaseColor{c}}
                    : section == RouteMapColourSection::Progress ? Message{StyleMessage::ChangeRouteMapProgressColor{c}}
                                                                 : Message{StyleMessage::ChangeRouteMapDotColor{c}};
        out.push_back(swatch(c, side, matches(current, c), std::move(m), 1));
    }
}

// Which fields of the target matter depends on its row: part is read for MinimalText and
// GaugeFill, element for GaugeFill, and the rest need just the colour. A row value outside the
// enumeration ends in a Noop, so its swatch can still be pressed without effect.
Message swatch_message(const SwatchTarget& t, Color c) {
    switch (t.row) {
        case SwatchRow::MinimalText: return Message{StyleMessage::ChangeMinimalGlobalTextColor{c, t.part}};
        case SwatchRow::MinimalOutline: return Message{StyleMessage::ChangeMinimalGlobalOutlineColor{c}};
        case SwatchRow::MinimalGraphLine: return Message{StyleMessage::ChangeMinimalElevationGraphColor{c}};
        case SwatchRow::MinimalGraphOutline: return Message{StyleMessage::ChangeMinimalElevationGraphOutlineColor{c}};
        case SwatchRow::GaugeFill: return Message{StyleMessage::ChangeGaugeFillColor{t.element, c, t.part}};
    }
    return Message{Message::Noop{}};
}

// One 22-wide button per preset, in the given order. Presets closer than the tolerance of
// same_swatch_colour could both be marked, so a palette needs clearly distinct colours.
std::vector<ui::Element> preset_swatches(std::span<const Color> presets, Color current, const SwatchTarget& target) {
    std::vector<ui::Element> out;
    for (const Color& c : presets) out.push_back(swatch_button(c, same_swatch_colour(c, current), swatch_message(target, c)));
    return out;
}

// The array is static because the returned span doesn't own its data; a local array would be gone
// after the return. The closest pair, the two oranges, differs by 0.078 in green, so at most one
// preset can match a given colour.
std::span<const Color> gauge_fill_presets() {
    static constexpr Color kFill[] = {{0.0f, 0.749f, 1.0f, 1},  {0.149f, 0.651f, 0.604f, 1}, {0.702f, 0.4f, 1.0f, 1},
                                      {1.0f, 0.42f, 0.208f, 1}, {1.0f, 0.498f, 0.314f, 1},   {0.0f, 0.502f, 1.0f, 1}};
    return kFill;
}

// Each row holds a wide select button and a separate trash button side by side, so pressing the
// trash doesn't also select the clip. Messages carry the clip's id and not its position, so they
// still name the right clip if the order changes before they are handled.
std::vector<ui::Element> clip_rows(std::span<const ClipLabel> clips, std::optional<ClipId> current,
                                   std::optional<ClipId> selected) {
    std::vector<ui::Element> rows;
    for (std::size_t p = 0; p < clips.size(); ++p) {
        const ClipLabel& clip = clips[p];
        // An empty optional never equals an id, so with no current or selected clip these are
        // false for each row. The two states are independent: current colours the number, selected
        // picks the button style, and either one brightens the name.
        const bool is_current = current == clip.id, is_selected = selected == clip.id;
        auto number = ui::text(std::to_string(p + 1) + ".").size(10).color(is_current ? bs::ACCENT : bs::TEXT_DISABLED);
        // The fixed width makes the names start at the same place whatever the number's digits.
        number.width(16);
        auto text = ui::text(side_panel_name(clip.name)).size(12).color(is_current || is_selected ? bs::TEXT : bs::TEXT_DISABLED);
        // The row shows the side-panel form of the name, while the tooltip is built from the full
        // name with its own limit, kShownPathChars.
        auto name = ui::fitted_text(std::move(text), tooltip_text(shown_name(clip.name, kShownPathChars), 12));
        auto content = ui::row({number, name});
        content.spacing(4).align_y(ui::Align::Center);
        auto select = ui::button(content);
        select.width(Length::fill()).padding(ui::Padding(4, 8));
        select.style(is_selected ? ui::ButtonStyleFn(bs::ghost_selected) : ui::ButtonStyleFn(bs::ghost));
        select.on_press(Message{Message::Sidebar{SidebarMessage{SidebarMessage::SelectVideoClip{clip.id}}}});
        auto trash = ui::button(svg_icon(icons::trash(), 14, bs::TEXT_DISABLED));
        trash.padding(ui::Padding(4)).style(ui::ButtonStyleFn(bs::icon));
        // Sends a request to ask about the removal; the row itself removes nothing.
        trash.on_press(Message{Message::Timeline{TimelineMessage{TimelineMessage::AskRemoveClip{clip.id}}}});
        auto r = ui::row({select, ui::space(Length::fixed(4), Length::shrink()), trash});
        r.width(Length::fill()).align_y(ui::Align::Center);
        rows.push_back(r);
    }
    return rows;
}

// Copies the three views into strings, because the message may be handled after the caller's
// buffers are gone. The value is always stored as text, so input such as "12" isn't parsed into a
// number here.
Message text_parameter_message(std::string_view overlay_id, std::string_view parameter_id, std::string_view text) {
    return Message{Message::Kelvo{KelvoMessage{KelvoMessage::SetParameter{std::string(overlay_id), std::string(parameter_id),
                                                                          KelvoParameterValue::text(std::string(text))}}}};
}

}  // namespace corvanta::app::views
