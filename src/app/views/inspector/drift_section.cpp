/*
 * Shows and edits the drift correction of a telemetry track. drift_section turns the entry into
 * buttons and rows, and the three functions before it compute the speed, the warning and the
 * signed text from the stored marks. The buttons carry the track's id in their messages, and the
 * correction itself is not modified here.
 */
#include "app/views/inspector/drift_section.h"

#include <cmath>
#include <fmt/format.h>

#include "app/views/inspector/section_kit.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "app/views/look/info_rows.h"
#include "text_format/time_text.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;

namespace {

Message track_message(TrackMessage m) { return Message{Message::Track{std::move(m)}}; }

ui::Element text_button(std::string_view text, float size, ui::Padding padding, ui::ButtonStyleFn style, Message message) {
    return padded_button(label(text, size, bs::TEXT_MUTED), padding, std::move(style), std::move(message));
}

ui::Element button_pair(ui::Element a, ui::Element b) {
    auto r = ui::row({std::move(a), std::move(b)});
    r.spacing(4);
    return r;
}

}  // namespace

// A span of 3600 s with an adjustment of +1.8 s gives 3601.8 / 3600, so 100.05 %; a negative
// adjustment gives less than 100.
double telemetry_speed_percent(const telemetry::TelemetryDriftCorrection& drift) {
    const double span = drift.end_timeline_seconds - drift.start_timeline_seconds;
    // Written as a negated comparison so that a NaN span is caught as well as zero and negative
    // ones, which keeps the division below off them.
    if (!(span > 0)) return 100.0;
    return (span + drift.end_adjustment_seconds) / span * 100.0;
}

// The order of the checks matters: the second divides by the span and relies on the first having
// ruled out zero.
std::optional<std::string_view> drift_warning(const telemetry::TelemetryDriftCorrection& drift) {
    const double span = drift.end_timeline_seconds - drift.start_timeline_seconds;
    if (!(span > 0)) return "End Drift must be after Start Drift.";
    // The limit is relative to the span and ignores the sign: over 3600 s it lies at 18 s, so 20 s
    // either way warns, while over two hours the same 20 s does not.
    if (std::fabs(drift.end_adjustment_seconds) / span > 0.005) return "Large drift correction. Check your markers.";
    return std::nullopt;
}

std::string format_drift_adjustment(double seconds) {
    if (std::isnan(seconds)) seconds = 0;
    // Rounded first, so that -0.04 and -0.0 read "+0.0s" like the zero they show.
    const double shown = std::round(seconds * 10.0) / 10.0;
    // Negative zero passes the comparison, and fabs then drops its sign, which would otherwise
    // print as "+-0.0s". Values below zero bring their own minus: 1.26 gives "+1.3s" and -0.36
    // gives "-0.4s".
    return shown >= 0 ? fmt::format("+{:.1f}s", std::fabs(shown)) : fmt::format("{:.1f}s", shown);
}

// The two mark buttons and their captions are present with or without a correction; the values,
// nudges and removal need one.
ui::Element drift_section(const telemetry::TelemetryTrackEntry& entry) {
    using T = TrackMessage;
    const auto id = entry.id;
    std::vector<ui::Element> items{
        button_pair(text_button("Set Start Drift", 12, ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary),
                                track_message(T{T::SetStartDrift{id}})),
                    text_button("Set End Drift", 12, ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary),
                                track_message(T{T::SetEndDrift{id}}))),
        caption("Markers use the current playhead."), caption("Video is not changed.")};
    if (const auto& drift = entry.drift_correction) {
        // Formatted once and used twice, so the row and the nudge control show the same text.
        const std::string adjustment = format_drift_adjustment(drift->end_adjustment_seconds);
        items.push_back(gap(4));
        items.push_back(telemetry_info_row("Start Drift", text_format::format_hms_rounded(drift->start_timeline_seconds)));
        items.push_back(telemetry_info_row("End Drift", text_format::format_hms_rounded(drift->end_timeline_seconds)));
        items.push_back(telemetry_info_row("End drift", adjustment));
        // The messages go from the largest step back to the largest step forward, in seconds, and
        // their order has to match the parameters of the nudge control.
        items.push_back(time_nudge_buttons(
            adjustment, track_message(T{T::AdjustEndDrift{-1.0, id}}), track_message(T{T::AdjustEndDrift{-0.1, id}}),
            track_message(T{T::AdjustEndDrift{0.1, id}}), track_message(T{T::AdjustEndDrift{1.0, id}})));
        items.push_back(telemetry_info_row("Telemetry speed", fmt::format("{:.2f}%", telemetry_speed_percent(*drift))));
        if (const auto warning = drift_warning(*drift)) items.push_back(label(*warning, 10, bs::AMBER).wrap(true));
        items.push_back(
            button_pair(text_button("Reset to 0", 10, ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                                    track_message(T{T::ResetDrift{id}})),
                        padded_button(label("Remove Drift Correction", 10, bs::WHITE), ui::Padding(4, 8),
                                      ui::ButtonStyleFn(bs::danger), track_message(T{T::RemoveDriftCorrection{id}}))));
    }
    return column(std::move(items), 8);
}

}  // namespace corvanta::app::views::inspector
