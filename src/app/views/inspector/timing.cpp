/*
 * Draws the controls for when an overlay kind is visible and how it fades in and out, in a compact
 * form and a fuller one. Both read the window of the selected or first element of the kind and
 * fall back to the same defaults. Clicks only send style messages naming the kind; the new values
 * appear when the section is next built from the state. The two forms mark the current fade
 * differently: the compact one picks the nearest preset, the fuller one only a close match.
 */
#include "app/views/inspector/timing.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/option_rows.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "core/numeric.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using compositor::layout::VisibilityWindow;
using ui::Length;

namespace {

// Shares its index with the labels below, so both arrays must change together. The first entry has
// to stay exactly zero for the preset button to call it "None".
constexpr std::array<float, 4> kFadePresets = {0.0f, 0.3f, 0.5f, 1.0f};
constexpr std::array<std::string_view, 4> kFadeLabels = {"None", "0.3s", "0.5s", "1.0s"};

// The inspected element's window, or the defaults shown without one.
VisibilityWindow window_of(const OverlayElement* e) {
    // The defaults are for display only and are not written to the element: 0 to 10 seconds with
    // 0.3 second fades.
    if (e && e->visibility_window) return *e->visibility_window;
    return VisibilityWindow{0.0, 10.0, 0.3f, 0.3f};
}

// Fade messages carry their new value, unlike the start and end messages, which name only the
// kind.
Message fade_message(OverlayType kind, bool fade_in, float seconds) {
    return fade_in ? Message{StyleMessage::SetFadeIn{seconds, kind}} : Message{StyleMessage::SetFadeOut{seconds, kind}};
}

ui::Element header_row(std::string_view name, std::string value) {
    auto r = ui::row({label(name, 12, bs::TEXT_MUTED), ui::horizontal_space(), label(value, 12, bs::TEXT)});
    r.align_y(ui::Align::Center).width(Length::fill());
    return r;
}

ui::Element set_to_now_row(std::string_view name, double t, Message message) {
    auto name_text = label(name, 12, bs::TEXT_MUTED);
    // A fixed width lines up the times of the Start and End rows.
    name_text.width(50);
    auto button = padded_button(label("Set to Now", 10, bs::ACCENT), ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                                std::move(message));
    auto r = ui::row({name_text, label(format_window_time(t), 12, bs::TEXT), ui::horizontal_space(), button});
    r.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    return r;
}

ui::Element fade_group(OverlayType kind, bool fade_in, float current) {
    std::vector<ui::Element> buttons;
    // The exact current value goes to each button, which decides for itself whether it is marked.
    for (float p : kFadePresets) buttons.push_back(fade_preset_button(kind, fade_in, p, current));
    auto presets = ui::row(std::move(buttons));
    presets.spacing(4);
    return column({header_row(fade_in ? "Fade In" : "Fade Out", fmt::format("{:.1f}s", current)), presets}, 4);
}

}  // namespace

// Truncates instead of rounding, so 75.38 gives 75 whole seconds and 3 tenths, "1:15.3". The cap
// at 9 keeps the tenths to one digit when the time is too large for the integer and the remainder
// exceeds a second.
std::string format_window_time(double seconds) {
    const std::uint64_t whole = saturating_cast<std::uint64_t>(seconds);
    const std::uint64_t tenths = saturating_cast<std::uint64_t>((seconds - static_cast<double>(whole)) * 10.0);
    return fmt::format("{}:{:02}.{}", whole / 60, whole % 60, std::min<std::uint64_t>(tenths, 9));
}

std::size_t nearest_fade_preset(float x) {
    if (std::isnan(x)) return 0;
    std::size_t best = 0;
    for (std::size_t i = 1; i < kFadePresets.size(); ++i)
        if (std::fabs(x - kFadePresets[i]) < std::fabs(x - kFadePresets[best])) best = i;
    return best;
}

std::string fade_value_text(float x) {
    // Written as a negated test so that NaN, which fails every comparison, also reads "None".
    if (!(x > 0.05f)) return "None";
    return fmt::format("{:.1f}s", x);
}

ui::Element fade_row(const AppState& state, OverlayType kind, bool fade_in, float current) {
    const std::size_t selected = nearest_fade_preset(current);
    std::vector<SegmentedOption> options;
    for (std::size_t i = 0; i < kFadePresets.size(); ++i)
        options.push_back({kFadeLabels[i], fade_message(kind, fade_in, kFadePresets[i])});
    // The position is fractional so that it can lie between two segments during an animation; with
    // no key or no stored value it rests on the selected index.
    float position = static_cast<float>(selected);
    if (const auto key = fade_animation_key(kind, fade_in)) position = state.editor.ui_animations.value_or(*key, position);
    return column({header_row(fade_in ? "Fade In" : "Fade Out", fade_value_text(current)),
                   compact_segmented_control(options, selected, position)},
                  4);
}

ui::Element timing_section(const AppState& state, OverlayType kind) {
    const auto w = window_of(inspected_element(state, kind, ElementPolicy::SelectedOrFirst));
    // The Start and End buttons show the stored times, but their messages carry no time.
    auto rows = column({value_button_row("Start", format_window_time(w.start), Message{StyleMessage::SetVisibilityStart{kind}}),
                        value_button_row("End", format_window_time(w.end), Message{StyleMessage::SetVisibilityEnd{kind}}),
                        fade_row(state, kind, true, w.fade_in), fade_row(state, kind, false, w.fade_out)},
                       8);
    return titled_section("TIMING", rows);
}

ui::Element fade_preset_button(OverlayType kind, bool fade_in, float preset, float current) {
    // Presets lie at least 0.2 apart, so this tolerance marks at most one button. A value between
    // them marks none: 0.32 marks 0.3, while 0.4 leaves the whole group unmarked.
    const bool marked = std::fabs(current - preset) < 0.05f;
    const std::string text = preset == 0.0f ? std::string("None") : fmt::format("{:.1f}s", preset);
    return padded_button(label(text, 10, marked ? bs::TEXT : bs::TEXT_MUTED), ui::Padding(4, 8),
                         ui::ButtonStyleFn(marked ? bs::primary : bs::secondary), fade_message(kind, fade_in, preset));
}

ui::Element visibility_timing_section(const AppState& state, OverlayType kind) {
    std::vector<ui::Element> items;
    // The index is passed on as the visibility mode's number, 0 to 2.
    for (std::uint8_t i = 0; i < 3; ++i) items.push_back(visibility_mode_option_row(state, kind, i));
    const auto* e = inspected_element(state, kind, ElementPolicy::SelectedOrFirst);
    // Times and fades are offered only in Timed mode and only with an element present. A timed
    // element without a window of its own still gets the rows, filled with the defaults.
    if (e && e->visibility_mode == VisibilityMode::Timed) {
        const auto w = window_of(e);
        items.push_back(gap(8));
        items.push_back(caption("TIMING"));
        items.push_back(set_to_now_row("Start", w.start, Message{StyleMessage::SetVisibilityStart{kind}}));
        items.push_back(set_to_now_row("End", w.end, Message{StyleMessage::SetVisibilityEnd{kind}}));
        items.push_back(gap(8));
        items.push_back(caption("FADES"));
        items.push_back(fade_group(kind, true, w.fade_in));
        items.push_back(fade_group(kind, false, w.fade_out));
    }
    return column(std::move(items), 4);
}

}  // namespace corvanta::app::views::inspector
