/*
 * Builds the STYLE section of an overlay inspector as a tree of UI elements, from the state it is
 * given. style_section_of puts the title and any look effects around style_options_section, which
 * stacks the result of kind_options, the label and background toggles and the font rows.
 * kind_options asks own_kind_options first and then falls back to its own switch. The builders
 * change no state: controls carry messages, and a new value shows once the section is built again
 * from the changed state. Settings come from the document-wide overlay styles or from one element,
 * depending on the row.
 */
#include "app/views/inspector/kind_options.h"

#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/fonts.h"
#include "app/views/inspector/kind_option_builders.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/option_rows.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_options.h"
#include "app/views/kit/style_picker.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/inspector_icons.h"
#include "core/numeric.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using compositor::style::SpeedometerStyle;
using ui::Length;

namespace {

// Stands in for a kind with nothing to offer. It shrinks on both axes, and style_options_section
// can put it first in its column without testing for a missing element.
ui::Element empty() { return ui::space(Length::shrink(), Length::shrink()); }

// Serves both AverageSpeed and SectionAvgSpeed. It lists the same looks as speed_gauge_options,
// indices 0 to 10, and its Decimal row shows the same speed_show_decimal flag and sends the same
// message, so a change made here shows on the gauge's row too. The bar and delta flags are
// document-wide, so the two average kinds share them.
ui::Element average_speed_options(const Document& document, bool synced) {
    const auto& s = document.overlay.styles;
    auto items = style_sync_row(synced);
    for (std::uint8_t i = 0; i < 11; ++i) items.push_back(speed_gauge_style_option_row(document, i));
    items.push_back(gap(4));
    items.push_back(value_toggle_row("Decimal", on_off(s.speed_show_decimal), Message{StyleMessage::ToggleSpeedDecimal{}}));
    items.push_back(gap(4));
    items.push_back(value_toggle_row("Progress Bar", on_off(s.avg_speed_show_bar), Message{StyleMessage::ToggleAvgSpeedBar{}}));
    items.push_back(gap(4));
    items.push_back(value_toggle_row("Speed Delta", on_off(s.avg_speed_show_delta),
                                     Message{StyleMessage::Toggle{StyleToggle::ToggleAvgSpeedDelta}}));
    return column(std::move(items), 4);
}

ui::Element kind_options(const AppState& state, OverlayType kind) {
    using K = OverlayType;
    const bool synced = state.document.overlay.styles.sync_metric_styles;
    // The builders of kinds with a panel of their own are asked before the switch, so a case below
    // takes effect only for a kind that own_kind_options answers with none.
    if (auto own = own_kind_options(state, kind, synced)) return std::move(*own);
    switch (kind) {
        case K::SpeedGauge: return speed_gauge_options(state.document, synced);
        case K::AverageSpeed:
        case K::SectionAvgSpeed: return average_speed_options(state.document, synced);
        case K::Compass: return compass_options(state.document);
        case K::Clock: return clock_options(state);
        case K::DistanceLeft:
        case K::DistanceHome: return distance_mode_options(state, kind, synced);
        case K::RideDuration: return ride_duration_options(state, kind, synced);
        case K::Lottie: return animation_options(state.document);
        case K::SpeedTrail: return speed_trail_notice();
        // These kinds differ only in their look rows, which generic_metric_options draws from the
        // kind table. A kind served neither by this switch nor by own_kind_options still builds
        // and runs: it reaches the default and shows an empty element above the shared rows.
        case K::SectionAvgGrade:
        case K::HeartRateZone:
        case K::Cadence:
        case K::Temperature:
        case K::Elevation:
        case K::FlightAltitude:
        case K::DroneForwardSpeed:
        case K::DroneSidewaysSpeed:
        case K::AircraftPitch:
        case K::AircraftRoll:
        case K::AircraftYaw:
        case K::GimbalPitch:
        case K::GimbalRoll:
        case K::GimbalYaw:
        case K::AttitudeIndicator:
        case K::GimbalTilt:
        case K::ElevationGain:
        case K::ElevationGainLoss:
        case K::Gradient:
        case K::Pace:
        case K::AveragePace:
        case K::Splits:
        case K::GradeAdjustedPace:
        case K::LapCounter:
        case K::VerticalSpeed: return generic_metric_options(state, kind, synced);
        // Kinds without options of their own, and those whose options come with their own panels.
        default: return empty();
    }
}

// Holds no state: the caller works out the mark from the stored value, and that one flag sets both
// the text colour and the chip style, so the two can't disagree.
ui::Element choice_chip(std::string_view text, bool marked, Message m) {
    return padded_button(label(text, 12, marked ? bs::ACCENT : bs::TEXT_MUTED), ui::Padding(4, 8),
                         ui::ButtonStyleFn(bs::selectable_chip(marked)), std::move(m));
}

}  // namespace

// Returns loose items rather than a finished column so that callers can append their look rows to
// the same vector and wrap everything once. The flag only picks the icon, tint, caption and button
// style; the message carries no target value.
std::vector<ui::Element> style_sync_row(bool synced) {
    auto content = centred_row({svg_icon(synced ? icons::link() : icons::link_broken(), 14, synced ? bs::ACCENT : bs::TEXT_MUTED),
                                hgap(8), ui::text(synced ? "Synced" : "Independent").size(12).line_height(1.3f)});
    std::vector<ui::Element> out;
    out.push_back(padded_button(content, ui::Padding(8, 16), ui::ButtonStyleFn(synced ? bs::ghost_selected : bs::ghost),
                                Message{StyleMessage::ToggleSyncStyles{}}));
    out.push_back(gap(8));
    return out;
}

// The number of rows comes from offered_looks in the kind table, not from a constant here. A count
// of 3 gives indices 0, 1 and 2; a count of 0 leaves only the sync button and its gap.
ui::Element generic_metric_options(const AppState& state, OverlayType kind, bool synced) {
    auto items = style_sync_row(synced);
    const auto n = kind_info(kind).offered_looks;
    for (std::uint8_t i = 0; i < n; ++i) items.push_back(style_option_row(state, kind, i));
    return column(std::move(items), 4);
}

ui::Element speed_gauge_options(const Document& document, bool synced) {
    const auto& s = document.overlay.styles;
    auto items = style_sync_row(synced);
    for (std::uint8_t i = 0; i < 11; ++i) items.push_back(speed_gauge_style_option_row(document, i));
    const auto style = s.speedometer_style;
    // These two looks show a fixed precision label in place of the Decimal switch, and the later
    // test also denies them Dual Units. Editorial keeps Decimal but has no Dual Units, and the
    // remaining looks get both rows. A look added to SpeedometerStyle therefore gets both unless
    // it is named in these tests.
    const bool precise = style == SpeedometerStyle::ApexChronograph || style == SpeedometerStyle::FlightCorridor;
    if (precise) {
        items.push_back(label("Precision: 0.1", 12, bs::TEXT_MUTED));
    } else {
        items.push_back(gap(4));
        items.push_back(value_toggle_row("Decimal", on_off(s.speed_show_decimal), Message{StyleMessage::ToggleSpeedDecimal{}}));
    }
    if (!precise && style != SpeedometerStyle::Editorial) {
        items.push_back(gap(4));
        items.push_back(
            value_toggle_row("Dual Units", on_off(s.speed_show_dual_units), Message{StyleMessage::ToggleSpeedDualUnits{}}));
    }
    return column(std::move(items), 4);
}

// The list starts empty instead of from style_sync_row, so the compass has no Synced button and
// its looks, indices 0 to 3, are the whole content.
ui::Element compass_options(const Document& document) {
    std::vector<ui::Element> items;
    for (std::uint8_t i = 0; i < 4; ++i) items.push_back(compass_style_option_row(document, i));
    return column(std::move(items), 4);
}

ui::Element speed_trail_notice() {
    return column({label("Speed Trail", 14, bs::TEXT), gap(4),
                   label("GPU-rendered particle trail whose density and hue track rider speed. Style controls will appear "
                         "here once the GPU preview/export bridge is wired up.",
                         12, bs::TEXT_DISABLED)
                       .wrap(true)},
                  8);
}

std::string animation_window_text(double start, double end) {
    // The start is cut to whole seconds, while the duration comes from the uncut values. A plain
    // static_cast of a negative or oversized double would be undefined, hence the saturating cast.
    // Hours appear from 3600 on: 65 gives m 1, sec 5 and "1:05"; 3725 gives h 1, m (3725 - 3600) /
    // 60 = 2, sec 5 and "1:02:05".
    const std::uint64_t s = saturating_cast<std::uint64_t>(start);
    const std::uint64_t h = s / 3600, m = (s - h * 3600) / 60, sec = s % 60;
    const std::string at = s < 3600 ? fmt::format("{}:{:02}", m, sec) : fmt::format("{}:{:02}:{:02}", h, m, sec);
    return fmt::format("Starts at {} \xE2\x80\xA2 Duration: {:.1f}s", at, end - start);
}

ui::Element animation_options(const Document& document) {
    using compositor::layout::LottiePlaybackMode;
    // Works on the first Lottie element, whichever element is selected. Both pointers may be null,
    // for no element or for one without a configuration; these cases and an empty animation_id end
    // in "No animation selected", with the select button still offered.
    const auto* e = first_of_kind(document, OverlayType::Lottie);
    const auto* config = e && e->lottie_config ? &*e->lottie_config : nullptr;
    std::vector<ui::Element> items;
    if (config && !config->animation_id.empty())
        items.push_back(label("Animation: " + display_text(config->animation_id), 12, bs::TEXT));
    else
        items.push_back(label("No animation selected", 12, bs::TEXT_DISABLED));
    items.push_back(padded_button(centred_row({svg_icon(icons::play_circle(), 16, bs::TEXT_MUTED), hgap(8),
                                               label("Select Animation...", 12, bs::TEXT_MUTED)}),
                                  ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary),
                                  Message{Message::OpenAnimationLibrary{}}));
    // Without a visibility window there are no times to print, so the whole TIMING block goes,
    // including the move button.
    if (e && e->visibility_window) {
        items.push_back(gap(8));
        items.push_back(caption("TIMING"));
        items.push_back(label(animation_window_text(e->visibility_window->start, e->visibility_window->end), 12, bs::TEXT_MUTED));
        items.push_back(padded_button(label("Move to Current Position", 12, bs::TEXT_MUTED), ui::Padding(4, 8),
                                      ui::ButtonStyleFn(bs::secondary), Message{Message::MoveAnimationToPlayhead{}}));
    }
    // Play Once stands in when there is no configuration, so a chip is marked even before an
    // animation is chosen.
    const auto mode = config ? config->playback_mode : LottiePlaybackMode::PlayOnce;
    auto chips = ui::row({choice_chip("Play Once", mode == LottiePlaybackMode::PlayOnce,
                                      Message{Message::SetLottiePlaybackMode{LottiePlaybackMode::PlayOnce}}),
                          choice_chip("Loop", mode == LottiePlaybackMode::Loop,
                                      Message{Message::SetLottiePlaybackMode{LottiePlaybackMode::Loop}})});
    chips.spacing(4);
    items.push_back(gap(8));
    items.push_back(caption("PLAYBACK"));
    items.push_back(chips);
    return column(std::move(items), 8);
}

ui::Element clock_options(const AppState& state) {
    // The inspected clock's own look wins over the document-wide clock_style, so the picker marks
    // what that clock uses. The choices are the first nine MetricStyle values, which ties this
    // picker to the order of that enum.
    const auto* e = inspected_element(state, OverlayType::Clock, ElementPolicy::SelectedOrFirst);
    const MetricStyle current = metric_override(e).value_or(state.document.overlay.styles.clock_style);
    auto items = style_options<MetricStyle>(
        first_values<MetricStyle>(9), current,
        [](MetricStyle m) { return Message{style_choice(StyleChoice::ChangeClockStyle, m)}; },
        IconSet::clock_looks(views::icons::clapperboard()));
    return style_picker(std::move(items), state.editor.ui_animations.value("clock.style"));
}

// The mode is one document-wide flag and its message names no kind, so DistanceLeft and
// DistanceHome share it; the kind only matters to the look rows. Column spacing is 0, leaving the
// explicit gaps to separate the blocks.
ui::Element distance_mode_options(const AppState& state, OverlayType kind, bool synced) {
    const bool remaining = state.document.overlay.styles.distance_show_remaining;
    return column({generic_metric_options(state, kind, synced), gap(16), caption("DISPLAY MODE"), gap(4),
                   value_toggle_row("Mode", remaining ? "Remaining" : "Traveled", Message{StyleMessage::ToggleDistanceMode{}})},
                  0);
}

ui::Element ride_duration_options(const AppState& state, OverlayType kind, bool synced) {
    const auto& s = state.document.overlay.styles;
    return column({generic_metric_options(state, kind, synced), gap(16), caption("DISPLAY MODE"), gap(4),
                   value_toggle_row("Mode", s.duration_show_remaining ? "Remaining" : "Elapsed",
                                    Message{StyleMessage::ToggleDurationMode{}}),
                   gap(4),
                   value_toggle_row("Milliseconds", on_off(s.duration_show_millis),
                                    Message{StyleMessage::Toggle{StyleToggle::ToggleDurationMilliseconds}})},
                  0);
}

ui::Element style_options_section(const AppState& state, OverlayType kind) {
    std::vector<ui::Element> items{kind_options(state, kind), gap(4)};
    // This flag is used twice and the two uses belong together: kinds with text-style fonts skip
    // the label toggles here and end with their own fonts section, while the others get the
    // toggles and the plain weight picker.
    const bool text_fonts = uses_text_style_fonts(state, kind);
    if (!text_fonts) {
        items.push_back(value_toggle_row("Bold Labels", on_off(shown_label_flag(state, kind, LabelFlag::Bold)),
                                         Message{StyleMessage::ToggleBoldLabels{kind}}));
        items.push_back(gap(4));
        // The speed gauge gets Bold Labels but no Icon Labels row.
        if (kind != OverlayType::SpeedGauge) {
            items.push_back(value_toggle_row("Icon Labels", on_off(shown_label_flag(state, kind, LabelFlag::Icon)),
                                             Message{StyleMessage::ToggleIconLabels{kind}}));
            items.push_back(gap(4));
        }
    }
    if (supports_theme_background(state, kind)) {
        items.push_back(value_toggle_row("Dark Background", on_off(theme_background_enabled(state, kind)),
                                         Message{StyleMessage::ToggleThemeBackground{kind}}));
        items.push_back(gap(4));
    }
    items.push_back(text_fonts ? text_style_fonts_section(state, kind) : font_weight_picker(state));
    items.push_back(gap(4));
    return column(std::move(items), 0);
}

ui::Element style_section_of(const AppState& state, OverlayType kind) {
    // The style element is moved only inside the branch that returns, so it is still intact for
    // the plain return below. The spacing of 14 matches the panels' own, which makes the effects
    // section look like a panel section in its own right.
    auto style = titled_section("STYLE", style_options_section(state, kind));
    // A readout in 3D Digital or Retro Pixel brings that look's own section after it.
    if (auto effects = style_effects_section(state, kind)) return column({std::move(style), std::move(*effects)}, 14);
    return style;
}

}  // namespace corvanta::app::views::inspector
