// The field of one Kelvo parameter, chosen by its type.
#include <cmath>
#include <limits>

#include "app/state/kelvo_state.h"
#include "app/views/inspector/kelvo/kelvo_inspector.h"
#include "app/views/inspector_rows.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/formatters.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/dialog_icons.h"
#include "app/views/look/icons.h"
#include "core/numeric.h"

namespace corvanta::app::views::inspector::kelvo {

namespace {

namespace bs = button_style;
using app::kelvo::ParameterType;
using app::kelvo::ParameterValueSource;
using ui::Length;

constexpr ui::Color kFallbackSwatch{0.14f, 0.14f, 0.16f, 1};

// The view and the key are copied into the message, so it does not depend on the caller's strings
// staying alive.
Message set_parameter(std::string_view overlay_id, const std::string& key, KelvoParameterValue value) {
    return Message::Kelvo{KelvoMessage::SetParameter{std::string(overlay_id), key, std::move(value)}};
}

// Integers and doubles both come out as double. Other kinds, such as text or a boolean, give
// nullopt, and the callers here then use 0.
std::optional<double> numeric(const KelvoParameterValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v.value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v.value)) return *d;
    return std::nullopt;
}

// A value that is not text reads as an empty string.
std::string text_of(const KelvoParameterValue& v) {
    if (const auto* t = v.as_text()) return *t;
    return {};
}

ui::Element control_block(ui::Element control, const std::optional<std::string>& description) {
    auto c = ui::column({std::move(control), parameter_hint(description)});
    c.spacing(4).width(Length::fill());
    return c;
}

// Requires has_editable_range(p) to be true, since the range and both bounds are dereferenced
// without a test. parameter_control checks this before it calls.
ui::Element slider_row(std::string_view overlay_id, const ResolvedParameter& p) {
    const bool integer = p.type == ParameterType::Integer;
    const auto lo = static_cast<float>(*p.range->min), hi = static_cast<float>(*p.range->max);
    auto slider = ui::slider(lo, hi, slider_position(p));
    // Whole steps for integers; a number moves by the range's step when it has one, else freely.
    double step = 0;
    // A missing, infinite, NaN, zero or negative step leaves `step` at 0. A range step of 0.5 is
    // used as it is, while -1 is ignored. Integers ignore the range's step altogether.
    if (integer)
        step = 1;
    else if (p.range->step && std::isfinite(*p.range->step) && *p.range->step > 0)
        step = *p.range->step;
    slider.step(step).width(Length::fill()).height(16).id("kelvo." + std::string(overlay_id) + "." + p.key);
    // The handler depends on the type, so an integer parameter reports its changes through the
    // integer path and a number through the other. Both are given their own copy of the overlay
    // id.
    auto changed =
        integer ? on_integer_changed(std::string(overlay_id), p.key) : on_number_changed(std::string(overlay_id), p.key);
    slider.on_change([changed = std::move(changed)](double v) { return changed(static_cast<float>(v)); });
    // The text shows the value itself, not the clamped handle position. With a range of 0 to 10
    // and a value of 12, the handle stands at 10 but the text is made from 12.
    const float shown = static_cast<float>(numeric(p.value).value_or(0.0));
    auto r = ui::row({slider, ui::text(format_number(shown)).size(10).color(bs::TEXT_DISABLED)});
    r.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    return r;
}

// A value that does not hold a boolean counts as off.
ui::Element switch_row(std::string_view overlay_id, const ResolvedParameter& p) {
    const bool on = std::holds_alternative<bool>(p.value.value) && std::get<bool>(p.value.value);
    auto state = ui::text(on ? "Enabled" : "Disabled").size(12).color(bs::TEXT_MUTED);
    state.width(Length::fill());
    // The message carries the new state, fixed when the row is built: a switch that shows
    // "Enabled" sends false.
    auto toggle = toggle_switch_button(on ? 1.0f : 0.0f, set_parameter(overlay_id, p.key, KelvoParameterValue::boolean(!on)));
    toggle.id("kelvo." + std::string(overlay_id) + "." + p.key);
    auto r = ui::row({state, toggle});
    r.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    return r;
}

// The field shows the draft stored for this parameter, not p.value. Without a draft it is empty
// and the placeholder appears.
ui::Element text_input(const AppState& state, std::string_view overlay_id, const ResolvedParameter& p,
                       std::string_view placeholder) {
    auto input = ui::text_input(std::string(placeholder), parameter_draft_text(state, overlay_id, p.key));
    // The typed text is stored as the override as it stands; it names no file to open.
    input.on_input(
        [o = std::string(overlay_id), key = p.key](const std::string& t) { return text_parameter_message(o, key, t); });
    input.size(12).padding(ui::Padding(8, 16)).width(Length::fill()).style(ui::TextInputStyleFn(bs::text_field));
    input.id("kelvo." + std::string(overlay_id) + "." + p.key);
    return input;
}

// The swatch and the text field read the same draft, so the swatch follows the typing. While the
// text is not yet a colour, the swatch shows the dark fallback.
ui::Element colour_row(const AppState& state, std::string_view overlay_id, const ResolvedParameter& p) {
    auto swatch = ui::container(ui::space(Length::fill(), Length::fill()));
    swatch.width(26).height(26).style(ui::ContainerStyle{swatch_colour(parameter_draft_text(state, overlay_id, p.key)),
                                                         std::nullopt,
                                                         ui::Border{bs::BORDER_HOVER, 1, ui::Radius(4)},
                                                         {}});
    swatch.id("kelvo.swatch." + std::string(overlay_id) + "." + p.key);
    auto r = ui::row({swatch, text_input(state, overlay_id, p, "#RRGGBB")});
    r.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    return r;
}

// Only options with a text value can be offered. Returns nothing if none is left, and
// parameter_control then shows a note instead.
std::optional<ui::Element> select_list(std::string_view overlay_id, const ResolvedParameter& p) {
    std::vector<std::string> labels, values;
    for (const auto& o : p.options)
        if (const auto* t = o.value.as_text()) {
            // Both lists grow together, so an index into the labels is also an index into
            // `values`, but not into p.options. With the options "a", 3 and "b", the entry "b" has
            // index 1 here and 2 there.
            labels.push_back(o.label);
            values.push_back(*t);
        }
    if (labels.empty()) return std::nullopt;
    std::optional<std::size_t> selected;
    const std::string current = text_of(p.value);
    // The first match wins when two options share a value. If the current value is not among them,
    // nothing is selected.
    for (std::size_t i = 0; i < values.size() && !selected; ++i)
        if (values[i] == current) selected = i;
    auto list = ui::pick_list(std::move(labels), selected);
    // The callback outlives this function, so it holds its own copy of `values`. The bounds test
    // turns an index outside the list into an empty string.
    list.on_select_index([selected_option = on_option_selected(std::string(overlay_id), p.key), values](std::size_t i) {
        return selected_option(i < values.size() ? values[i] : std::string());
    });
    list.size(12).padding(ui::Padding(8, 16)).width(Length::fill()).style(ui::PickListStyleFn(bs::pick_list));
    list.id("kelvo." + std::string(overlay_id) + "." + p.key);
    return list;
}

}  // namespace

// This is the gate for slider_row and slider_position. The bounds must differ: a range from 5 to 5
// leaves nothing to slide and counts as not editable.
bool has_editable_range(const ResolvedParameter& p) {
    if (!p.range || !p.range->min || !p.range->max) return false;
    const double lo = *p.range->min, hi = *p.range->max;
    return std::isfinite(lo) && std::isfinite(hi) && lo < hi;
}

// Has the same precondition as slider_row: both bounds must be present. A value that is not a
// number starts as 0 and is then clamped, so a range of 5 to 10 gives 5.
float slider_position(const ResolvedParameter& p) {
    const auto lo = static_cast<float>(*p.range->min), hi = static_cast<float>(*p.range->max);
    const auto v = static_cast<float>(numeric(p.value).value_or(0.0));
    // NaN has no place on the slider, so the handle goes to the lower bound.
    if (std::isnan(v)) return lo;
    return std::fmin(std::fmax(v, lo), hi);
}

ui::Color swatch_colour(std::string_view draft) {
    if (auto c = parse_hex_color(draft)) return {c->r, c->g, c->b, c->a};
    return kFallbackSwatch;
}

// Uses find, so looking up a missing draft adds no entry to the state. A missing draft and an
// empty one both give an empty string.
std::string parameter_draft_text(const AppState& state, std::string_view overlay_id, std::string_view parameter_key) {
    const auto it = state.kelvo.parameter_drafts.find(app::kelvo::draft_key(overlay_id, parameter_key));
    return it == state.kelvo.parameter_drafts.end() ? std::string() : it->second;
}

// A space of zero height stands in for a missing description, so control_block can always place
// two children.
ui::Element parameter_hint(const std::optional<std::string>& description) {
    if (!description) return ui::space(Length::shrink(), Length::fixed(0));
    return ui::text(*description).size(10).color(bs::TEXT_DISABLED).wrap(true);
}

ui::Element inspector_note(std::string_view title, std::string_view body) {
    auto texts = ui::column({ui::text(std::string(title)).size(10).color(bs::TEXT_DISABLED),
                             ui::text(std::string(body)).size(12).color(bs::TEXT_MUTED).wrap(true)});
    texts.spacing(3).width(Length::fill());
    auto r = ui::row({svg_icon(dialog_icons::info(), 14, bs::TEXT_DISABLED), texts});
    r.spacing(8).align_y(ui::Align::Start).width(Length::fill());
    auto box = ui::container(r);
    box.width(Length::fill())
        .padding(ui::Padding(8, 16))
        .style(ui::ContainerStyle{bs::white(0.018f), std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(4)}, {}});
    return box;
}

// "Reset" depends on where the value came from, not on whether it differs from the default. An
// override that happens to equal the default still has the button.
ui::Element parameter_field(std::string_view overlay_id, const ResolvedParameter& p, ui::Element control) {
    std::vector<ui::Element> label_row{ui::text(p.label).size(10).color(bs::TEXT_DISABLED), ui::horizontal_space()};
    if (p.source == ParameterValueSource::Override)
        label_row.push_back(
            icon_button(icons::reset(), "Reset", Message::Kelvo{KelvoMessage::ResetParameter{std::string(overlay_id), p.key}})
                .id("kelvo.reset." + std::string(overlay_id) + "." + p.key));
    auto labels = ui::row(std::move(label_row));
    labels.spacing(4).align_y(ui::Align::Center).width(Length::fill());
    auto c = ui::column({labels, std::move(control)});
    c.spacing(4).width(Length::fill());
    return c;
}

ui::Element text_parameter_input(const AppState& state, std::string_view overlay_id, const ResolvedParameter& p,
                                 std::string_view placeholder) {
    return parameter_field(overlay_id, p, control_block(text_input(state, overlay_id, p, placeholder), p.description));
}

// Fields that can be edited go through the label row, the control and the description. The notes
// take the place of all three, so they show neither the description nor a "Reset" button.
ui::Element parameter_control(const AppState& state, std::string_view overlay_id, const ResolvedParameter& p) {
    // Captures by reference, which is fine because the lambda is only called before this function
    // returns.
    auto framed = [&](ui::Element control) {
        return parameter_field(overlay_id, p, control_block(std::move(control), p.description));
    };
    // There is no default case, so a compiler can warn when a new ParameterType is not handled
    // here.
    switch (p.type) {
        case ParameterType::Number:
            if (has_editable_range(p)) return framed(slider_row(overlay_id, p));
            return inspector_note(p.label, "Numeric fields without finite range metadata are read-only in this inspector.");
        case ParameterType::Integer:
            if (has_editable_range(p)) return framed(slider_row(overlay_id, p));
            return inspector_note(p.label, "Integer fields without finite range metadata are read-only in this inspector.");
        case ParameterType::Boolean: return framed(switch_row(overlay_id, p));
        case ParameterType::Text: return text_parameter_input(state, overlay_id, p, "Value");
        case ParameterType::AssetRef: return text_parameter_input(state, overlay_id, p, "asset_id");
        case ParameterType::Color: return framed(colour_row(state, overlay_id, p));
        case ParameterType::Select:
            // The list is built first and tested afterwards, because only building it shows
            // whether any text option exists.
            if (auto list = select_list(overlay_id, p)) return framed(std::move(*list));
            return inspector_note(p.label, "This select field has no supported text options.");
        case ParameterType::Vec2:
        case ParameterType::Vec3:
        case ParameterType::Vec4:
            return inspector_note(p.label, "Vector parameters are preserved but not editable in this inspector yet.");
    }
    // Reached only by a type value outside the cases above; the note keeps the parameter's label
    // visible.
    return inspector_note(p.label, "");
}

}  // namespace corvanta::app::views::inspector::kelvo
