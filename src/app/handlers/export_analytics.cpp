/*
 * Turns the state of an export into JSON properties for its started, completed and failed events.
 * A context snapshot is first drawn from the document, the timeline and the export dialog; shared
 * helpers then write it out, and the performance figures gathered in the export session are added
 * for the two closing events. Everything is read from AppState at the moment of the call, so the
 * dialog, run status and performance stats must still be in place when an event is built. Missing
 * values become either an explicit null or an absent key, depending on the property.
 */
#include "app/handlers/export_analytics.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/export_state/export_options.h"
#include "app/export_state/export_report.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/layout_access.h"
#include "core/numeric.h"

namespace corvanta::app::handlers::export_::execution {

// The first clip stands for the whole timeline: its frame rate and resolution are reported even
// when later clips differ. With no clips, neither of the two is filled in here.
ExportAnalyticsContext export_analytics_context(const AppState& state) {
    ExportAnalyticsContext c;
    if (!state.document.timeline.clips.empty()) {
        const auto& first = state.document.timeline.clips.front();
        c.first_clip_fps = first.fps;
        c.source_resolution = fmt::format("{}x{}", first.resolution.width, first.resolution.height);
    }
    if (state.export_session.dialog) {
        const auto& tl = state.editor.timeline_canvas;
        // With trim points the length is out minus in, so 10 to 70 gives 60; otherwise it is the
        // timeline's full video duration. Without a dialog neither the length nor the map flag is
        // set from here.
        c.range_length =
            state.export_session.dialog->use_trim_points ? state.document.out_point - state.document.in_point : tl.video_duration;
        c.has_map = state.export_session.dialog->include_map;
    }
    // A zero, negative or NaN length counts as absent, which makes perf_block leave out the source
    // duration and the figures derived from it.
    c.range_length_present = c.range_length > 0;
    c.aspect_ratio_name = std::string(aspect_ratio_name(canvas_aspect_ratio(state.document)));
    c.clip_count = state.document.timeline.clips.size();
    const auto& elements = export_layout_elements(state.document);
    // Hidden elements are not counted.
    c.overlay_count =
        static_cast<std::uint64_t>(std::count_if(elements.begin(), elements.end(), [](const auto& e) { return e.visible; }));
    const auto& entries = state.document.track_manager.entries;
    c.telemetry_track_count = entries.size();
    // A track without points is still part of the track count but does not make this true, so two
    // empty tracks give a count of 2 and no telemetry.
    c.has_telemetry = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return !e.track.points.empty(); });
    c.has_segments = !state.document.segments.empty();
    return c;
}

}  // namespace corvanta::app::handlers::export_::execution

namespace corvanta::app::handlers::export_::progress {

namespace {

using corvanta::export_::service::ExportEvent;
using execution::export_analytics_context;

// JSON has no NaN or infinity, so a value that is not finite is written as null.
json::Value num(double v) { return std::isfinite(v) ? json::Value(v) : json::Value(nullptr); }

// Keeps the key in the event with a null value, unlike the optional figures in perf_block, whose
// keys are left out.
template <class T>
json::Value opt_or_null(const std::optional<T>& v) {
    return v ? json::Value(*v) : json::Value(nullptr);
}

// An overlay-only format takes the rate picked in the dialog, other formats that of the first
// clip. No dialog or no clips gives 0, which output_fps_bucket reports as "other".
double dialog_output_fps(const AppState& state) {
    if (!state.export_session.dialog) return 0;
    if (is_overlay_only(state.export_session.dialog->format)) return overlay_fps_value(state.export_session.dialog->overlay_fps);
    return state.document.timeline.clips.empty() ? 0.0 : state.document.timeline.clips.front().fps;
}

// The project facts every export event shares, from "source_resolution" to "telemetry_track_count".
void context_facts(json::Value& p, const execution::ExportAnalyticsContext& c) {
    p.set("source_resolution", opt_or_null(c.source_resolution));
    p.set("source_fps", c.first_clip_fps ? num(*c.first_clip_fps) : json::Value(nullptr));
    p.set("clip_count", c.clip_count);
    p.set("overlay_count", c.overlay_count);
    p.set("has_map", c.has_map);
    p.set("has_segments", c.has_segments);
    p.set("has_telemetry", c.has_telemetry);
    p.set("telemetry_track_count", c.telemetry_track_count);
}

// The caller passes the output rate because it depends on the dialog's format, which the context
// does not carry. The started event calls context_facts directly instead and so has no aspect
// ratio.
void context_block(json::Value& p, const AppState& state, double output_fps) {
    const auto c = export_analytics_context(state);
    p.set("output_fps_bucket", output_fps_bucket(output_fps));
    context_facts(p, c);
    p.set("aspect_ratio", c.aspect_ratio_name);
}

std::string_view backend_preference(const preferences::AppPreferences& prefs) {
    return graphics_backend_word(prefs.export_.graphics_backend);
}

// `elapsed`: seconds of the export; `file_size_mb`: completions only.
void perf_block(json::Value& p, const AppState& state, std::optional<double> elapsed, std::optional<double> file_size_mb) {
    // The context is built again here from the same state, because the length is needed for the
    // ratios below.
    const auto c = execution::export_analytics_context(state);
    const ExportPerfStats& perf = state.export_session.perf;
    const std::optional<double> length = c.range_length_present ? std::optional(c.range_length) : std::nullopt;
    if (length) p.set("source_duration_seconds", *length);
    // Seconds of source handled per second of export: a 120 s range done in 60 s gives 2.0, and a
    // value under 1 is slower than playback. The elapsed time must be above zero, as it is the
    // divisor.
    if (length && std::isfinite(*length) && elapsed && std::isfinite(*elapsed) && *elapsed > 0) {
        const double ratio = *length / *elapsed;
        if (std::isfinite(ratio)) p.set("realtime_ratio", ratio);
    }
    // Size is scaled to one minute of source: 30 MB for a 90 s range gives 20. Failures pass no
    // size, so they never carry this key.
    if (file_size_mb && length && std::isfinite(*length) && *length > 0) {
        const double per_minute = *file_size_mb / (*length / 60.0);
        if (std::isfinite(per_minute)) p.set("file_size_mb_per_minute", per_minute);
    }
    source_video_properties(p, perf.source_diagnostics);
    stage_timing_properties(p, perf.stage_timings);
    // With no samples these three keys are left out; if NaN is what comes back, the key is present
    // with a null.
    if (auto v = percentile(perf.fps_samples, 0.5f)) p.set("p50_fps", num(*v));
    if (auto v = percentile(perf.fps_samples, 0.95f)) p.set("p95_fps", num(*v));
    if (auto v = min_fps(perf.fps_samples)) p.set("min_fps", num(*v));
    if (perf.peak_rss_bytes) {
        p.set("peak_rss_bytes", *perf.peak_rss_bytes);
        // Divides by 1024 * 1024, whereas file_size_mb uses a million bytes, so the two megabyte
        // figures are on different scales.
        p.set("peak_rss_mb", static_cast<double>(*perf.peak_rss_bytes) / 1048576.0);
    }
    if (perf.tile_prefetch_ms) p.set("tile_prefetch_ms", *perf.tile_prefetch_ms);
    if (perf.encode_ms) p.set("encode_ms", *perf.encode_ms);
    if (perf.finalize_ms) p.set("finalize_ms", *perf.finalize_ms);
}

// Null means no custom bitrate is set in the dialog.
json::Value custom_bitrate(const ExportDialogState& d) {
    return d.custom_bitrate ? json::Value(static_cast<std::uint64_t>(*d.custom_bitrate)) : json::Value(nullptr);
}

}  // namespace

// Picks the nearest actual sample and does not interpolate. Four samples at 0.5 give index 1.5,
// rounded to 2, the third smallest; ten at 0.95 give 8.55, rounded to 9, the largest. The input is
// copied, so the caller's sample order is kept.
std::optional<float> percentile(const std::vector<float>& samples, float fraction) {
    if (samples.empty()) return std::nullopt;
    std::vector<float> sorted = samples;
    std::sort(sorted.begin(), sorted.end(), [](float a, float b) {
        // A plain `<` with NaN among the samples would break the strict ordering std::sort
        // requires. Placed last, NaN can still be returned for a high fraction.
        if (std::isnan(a)) return false;  // NaN sorts last
        return std::isnan(b) || a < b;
    });
    // Clamps the fraction to 0..1; as fmax ignores NaN, a NaN fraction becomes 0 and picks the
    // smallest sample.
    const float f = std::fmin(1.0f, std::fmax(0.0f, fraction));
    const float index = f * static_cast<float>(sorted.size() - 1);
    const auto i = saturating_cast<std::size_t>(std::round(static_cast<double>(index)));
    return sorted[std::min(i, sorted.size() - 1)];
}

std::optional<float> min_fps(const std::vector<float>& samples) {
    if (samples.empty()) return std::nullopt;
    // fmin returns the other operand when one is NaN, so starting from NaN lets the first real
    // sample take over and skips NaN samples. If all are NaN the result is NaN, not an empty
    // optional.
    float m = std::numeric_limits<float>::quiet_NaN();
    for (float s : samples) m = std::fmin(m, s);
    return m;
}

// Rounding comes first, so 23.976 lands in "24", 29.97 in "30" and 59.94 in "60". A rate of 25
// shares the "24" bucket, and 50 is "other". The finite check keeps NaN and infinity away from the
// integer conversion.
std::string output_fps_bucket(double fps) {
    if (!std::isfinite(fps) || fps <= 0) return "other";
    switch (round_half_away_i64(fps)) {
        case 24:
        case 25: return "24";
        case 30: return "30";
        case 60: return "60";
        default: return "other";
    }
}

// Format, quality and rate come from the `dialog` argument, while the map flag comes from the
// dialog held in the state, so the two should describe the same export.
json::Value export_started_properties(const AppState& state, const ExportDialogState& dialog,
                                      const std::optional<corvanta::export_::SourceVideoDiagnostics>& diagnostics) {
    const auto c = execution::export_analytics_context(state);
    json::Value p = json::Value::object();
    p.set("format", std::string(format_name(dialog.format)));
    p.set("format_name", std::string(format_label(dialog.format)));
    p.set("quality", std::string(quality_name(dialog.quality)));
    p.set("overlay_only", is_overlay_only(dialog.format));
    p.set("has_video", !state.document.timeline.clips.empty());
    p.set("export_graphics_backend_preference", std::string(backend_preference(state.preferences)));
    context_facts(p, c);
    // The same choice as dialog_output_fps, made on the passed dialog.
    const double fps = is_overlay_only(dialog.format) ? overlay_fps_value(dialog.overlay_fps) : c.first_clip_fps.value_or(0);
    p.set("output_fps_bucket", output_fps_bucket(fps));
    source_video_properties(p, diagnostics);
    return p;
}

// Here duration_seconds is the time the export took; the length of the exported range is
// source_duration_seconds, added by perf_block.
json::Value export_completed_properties(const AppState& state, const ExportEvent::Completed& e) {
    json::Value p = json::Value::object();
    p.set("duration_seconds", num(e.elapsed_seconds));
    p.set("average_fps", num(e.average_fps));
    p.set("total_frames", e.total_frames);
    p.set("frames_encoded", e.frames_encoded);
    p.set("encoder_name", e.encoder);
    p.set("output_resolution", fmt::format("{}x{}", e.width, e.height));
    context_block(p, state, dialog_output_fps(state));
    const double file_size_mb = static_cast<double>(e.file_size_bytes) / 1'000'000.0;
    p.set("file_size_mb", num(file_size_mb));
    p.set("export_graphics_backend_preference", std::string(backend_preference(state.preferences)));
    perf_block(p, state, e.elapsed_seconds, file_size_mb);
    const ExportPerfStats& perf = state.export_session.perf;
    p.set("tiles_requested", static_cast<std::uint64_t>(perf.tiles_requested));
    p.set("tiles_fetched", static_cast<std::uint64_t>(perf.tiles_fetched));
    p.set("tiles_failed", static_cast<std::uint64_t>(perf.tiles_failed));
    p.set("tiles_skip_reason", opt_or_null(perf.tile_skip_reason));
    // These keys are missing altogether when the dialog is no longer in the state.
    if (const auto& d = state.export_session.dialog) {
        p.set("format", std::string(format_name(d->format)));
        p.set("format_name", std::string(format_label(d->format)));
        p.set("overlay_only", is_overlay_only(d->format));
        p.set("quality", std::string(quality_name(d->quality)));
        p.set("hw_accel", d->hardware_acceleration);
        p.set("custom_bitrate", custom_bitrate(*d));
    }
    return p;
}

json::Value export_failed_properties(const AppState& state, const ExportEvent::Failed& e,
                                     const std::optional<std::string>& crash_event_id,
                                     std::chrono::steady_clock::time_point now) {
    json::Value p = json::Value::object();
    p.set("error", redact_free_text(e.message));
    // Progress can be read only while the status is still Running, so build the properties before
    // moving the status to failed. Otherwise both frame counts are null and the percentage is 0.
    const auto* running = state.export_session.status.get_if<ExportRunStatus::Running>();
    p.set("current_frame", running ? json::Value(running->current_frame) : json::Value(nullptr));
    p.set("total_frames", running ? json::Value(running->total_frames) : json::Value(nullptr));
    p.set("progress_percent",
          static_cast<std::uint64_t>(running ? percent_reached(running->current_frame, running->total_frames) : 0));
    p.set("encoder_name", opt_or_null(e.encoder));
    p.set("output_resolution", e.output_resolution
                                   ? json::Value(fmt::format("{}x{}", e.output_resolution->first, e.output_resolution->second))
                                   : json::Value(nullptr));
    context_block(p, state, dialog_output_fps(state));
    p.set("export_graphics_backend_preference", std::string(backend_preference(state.preferences)));
    if (e.stage) p.set("error_stage", std::string(corvanta::export_::service::failure_stage_name(*e.stage)));
    if (crash_event_id) p.set("sentry_event_id", *crash_event_id);
    encoder_failure_report(p, e.message);
    // Stays empty if encoding never recorded a start, and perf_block then leaves out the realtime
    // ratio. `now` must come from the same steady clock as encode_start.
    std::optional<double> elapsed;
    if (state.export_session.perf.encode_start)
        elapsed = std::chrono::duration<double>(now - *state.export_session.perf.encode_start).count();
    perf_block(p, state, elapsed, std::nullopt);
    if (const auto& d = state.export_session.dialog) {
        p.set("format", std::string(format_name(d->format)));
        p.set("format_name", std::string(format_label(d->format)));
        p.set("quality", std::string(quality_name(d->quality)));
        p.set("overlay_only", is_overlay_only(d->format));
        p.set("hw_accel", d->hardware_acceleration);
        p.set("include_map", d->include_map);
        p.set("custom_bitrate", custom_bitrate(*d));
    }
    return p;
}

}  // namespace corvanta::app::handlers::export_::progress
