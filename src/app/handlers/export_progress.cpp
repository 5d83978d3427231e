/*
 * Applies the export service's events to the session: the run status, the dialog's phase, the
 * performance figures and the analytics. The poll passes each drained event to
 * handle_export_event, which stamps it with the steady clock and picks an arm by its type. The
 * figures build up across events: Started clears those of the encode, Progress adds samples and
 * times, and completion turns the times into durations before they are logged and sent. The status
 * is kept apart from the phase because the dialog may be closed during a run, and phase changes
 * are then dropped.
 */
#include "app/handlers/export_progress.h"

#include <cmath>
#include <fmt/format.h>
#include <type_traits>

#include "app/handlers/export_analytics.h"
#include "app/handlers/lens_checks.h"
#include "app/state/export_session_state.h"
#include "core/log.h"
#include "core/numeric.h"
#include "core/text_helpers.h"
#include "crash/diagnostics.h"

namespace corvanta::app::handlers::export_::progress {

namespace {

using corvanta::export_::service::ExportEvent;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kTarget = "corvanta::app::handlers::export::progress";

// Fractions are cut off, so 1999.9 ms gives 1999. A negative span gives 0, since a plain cast of
// -5 to unsigned would become 18446744073709551611.
std::uint64_t whole_ms(Clock::duration d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// Keeps the low 32 bits, so a larger count wraps and is not capped: 4294967301 becomes 5.
std::uint32_t low32(std::uint64_t v) { return static_cast<std::uint32_t>(v & 0xFFFF'FFFFu); }

void set_phase(ExportSessionState& export_session, ExportJobState phase) {
    if (export_session.dialog) export_session.dialog->job_state = std::move(phase);
}

// The start is set by the first TilePrefetchProgress event. If none came there is nothing to
// measure and the duration stays unset.
void tile_prefetch_ended(ExportPerfStats& perf, Clock::time_point now) {
    if (perf.tile_prefetch_start) perf.tile_prefetch_ms = whole_ms(now - *perf.tile_prefetch_start);
}

// The figures are completed first, because the log and the analytics below read them from the
// session.
void on_completed(AppState& s, ExportEvent::Completed& e, Clock::time_point now) {
    ExportPerfStats& perf = s.export_session.perf;
    // With no Progress event since Started there is no point at which to split the time, and both
    // durations stay empty.
    if (perf.encode_start && perf.last_progress) {
        // Encoding runs from Started to the last Progress, and finalizing from there to now. With
        // Started at 10 s, the last Progress at 70 s and completion at 72.5 s, that gives 60000 ms
        // and 2500 ms. The times are those at which the events were handled, so they are only as
        // fine as the poll.
        perf.encode_ms = perf.last_progress > perf.encode_start ? whole_ms(*perf.last_progress - *perf.encode_start) : 0;
        perf.finalize_ms = whole_ms(now - *perf.last_progress);
    }
    perf.peak_rss_bytes = e.peak_rss_bytes;
    // Tested first so that the samples are not copied and sorted for the percentiles when nobody
    // logs them.
    if (log::enabled(log::Level::Debug, "corvanta::analytics")) {
        const auto f = [](std::optional<float> v) { return v ? fmt::format("{}", *v) : std::string("none"); };
        const auto u = [](std::optional<std::uint64_t> v) { return v ? fmt::format("{}", *v) : std::string("none"); };
        log::event(log::Level::Debug, "corvanta::analytics", "export Completed \u2014 perf fields captured",
                   {{"total_frames", fmt::format("{}", e.total_frames)},
                    {"frames_encoded", fmt::format("{}", e.frames_encoded)},
                    {"average_fps", fmt::format("{}", e.average_fps)},
                    {"encoder", e.encoder},
                    {"output_resolution", fmt::format("{}x{}", e.width, e.height)},
                    {"peak_rss_bytes", u(perf.peak_rss_bytes)},
                    {"p50_fps", f(percentile(perf.fps_samples, 0.5f))},
                    {"p95_fps", f(percentile(perf.fps_samples, 0.95f))},
                    {"min_fps", f(min_fps(perf.fps_samples))},
                    {"tile_prefetch_ms", u(perf.tile_prefetch_ms)},
                    {"encode_ms", u(perf.encode_ms)},
                    {"finalize_ms", u(perf.finalize_ms)}});
    }
    if (s.export_session.analytics) s.export_session.analytics->track("export_completed", export_completed_properties(s, e));
    // The status copies the path and the next line moves it into the phase; the other way round
    // the status would get a moved-from path.
    s.export_session.status = ExportRunStatus::Completed{e.output_path, e.elapsed_seconds};
    set_phase(s.export_session, ExportJobState::Completed{std::move(e.output_path), e.file_size_bytes, e.elapsed_seconds});
}

// The crash report goes first because its event id is part of the analytics event. The status and
// the dialog come last, as the message is moved away at the end.
void on_failed(AppState& s, ExportEvent::Failed& e, Clock::time_point now) {
    // Captured whenever a crash-report client is bound, analytics or not.
    std::optional<std::string_view> stage;
    if (e.stage) stage = corvanta::export_::service::failure_stage_name(*e.stage);
    // Only the report gets the redacted message; the status and the dialog keep the full text.
    const std::optional<std::string> event_id = crash::report_export_failure(stage, redact_free_text(e.message));
    if (s.export_session.analytics)
        s.export_session.analytics->track("export_failed", export_failed_properties(s, e, event_id, now));
    s.export_session.status = ExportRunStatus::Failed{e.message};
    set_phase(s.export_session, ExportJobState::Failed{std::move(e.message)});
}

}  // namespace

// Takes the time once per event, at the moment it is handled.
void handle_export_event(AppState& state, ExportEvent event) { handle_export_event(state, std::move(event), Clock::now()); }

// The caller supplies the time, and all durations are derived from it. The early returns in the
// arms leave only the visitor. An event type without an arm is ignored, unlike in
// handle_export_message, where it would not compile.
void handle_export_event(AppState& s, ExportEvent event, Clock::time_point now) {
    ExportPerfStats& perf = s.export_session.perf;
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ExportEvent::TilePrefetchProgress>) {
                // Only the first of these events sets the start; later ones just move the phase
                // on.
                if (!perf.tile_prefetch_start) perf.tile_prefetch_start = now;
                set_phase(s.export_session, ExportJobState::Preparing{e.done, e.total});
            } else if constexpr (std::is_same_v<E, ExportEvent::TilePrefetchDone>) {
                tile_prefetch_ended(perf, now);
                perf.tiles_requested = low32(e.requested);
                perf.tiles_fetched = low32(e.fetched);
                perf.tiles_failed = low32(e.failed);
            } else if constexpr (std::is_same_v<E, ExportEvent::Warning>) {
                // A warning is taken as the end of the tile stage, so its time is closed here too.
                tile_prefetch_ended(perf, now);
                // Has to read the message before the next line moves it into the dialog's list.
                perf.tile_skip_reason = classify_tile_error(e.message);
                if (s.export_session.dialog) s.export_session.dialog->warnings.push_back(std::move(e.message));
            } else if constexpr (std::is_same_v<E, ExportEvent::Started>) {
                // Drops the figures of an earlier encode. The tile figures are left alone, because
                // tiles are fetched before this event and belong to the same export.
                perf.fps_samples.clear();
                perf.peak_rss_bytes.reset();
                perf.source_diagnostics.reset();
                perf.stage_timings.reset();
                perf.encode_ms.reset();
                perf.finalize_ms.reset();
                // A time left from an earlier run would make on_completed measure finalizing from
                // that run if this one finished without progress.
                perf.last_progress.reset();
                perf.encode_start = now;
                // The user may have paused while tiles were still loading. The figures above are
                // reset all the same, but the pause stays visible; after resuming, the next
                // Progress event supplies the frame counts.
                if (s.export_session.status.is<ExportRunStatus::Paused>()) return;
                s.export_session.status = ExportRunStatus::Running{std::nullopt, 0, e.total_frames};
                set_phase(s.export_session, ExportJobState::Running{std::nullopt, 0, e.total_frames, 0.0});
            } else if constexpr (std::is_same_v<E, ExportEvent::Diagnostics>) {
                // The source facts and the timings may come in separate events, so a missing one
                // does not erase what is already there.
                if (e.source) perf.source_diagnostics = std::move(e.source);
                if (e.stats) perf.stage_timings = e.stats;
            } else if constexpr (std::is_same_v<E, ExportEvent::EncoderResolved>) {
                log::event(log::Level::Debug, kTarget, "export encoder resolved",
                           {{"encoder", e.encoder}, {"preset", e.preset.value_or("none")}});
            } else if constexpr (std::is_same_v<E, ExportEvent::Progress>) {
                // NaN and infinity are kept out because the percentiles sort the samples and NaN
                // has no place in an order. The time below is still recorded, as the frame count
                // did advance.
                if (std::isfinite(e.fps)) perf.fps_samples.push_back(to_f32(e.fps));
                perf.last_progress = now;
                // Events already in flight when the user paused must not undo the pause.
                if (s.export_session.status.is<ExportRunStatus::Paused>()) return;
                s.export_session.status = ExportRunStatus::Running{e.eta_seconds, e.frames_done, e.total_frames};
                set_phase(s.export_session, ExportJobState::Running{e.eta_seconds, e.frames_done, e.total_frames, e.fps});
            } else if constexpr (std::is_same_v<E, ExportEvent::Completed>) {
                on_completed(s, e, now);
            } else if constexpr (std::is_same_v<E, ExportEvent::Failed>) {
                on_failed(s, e, now);
            } else if constexpr (std::is_same_v<E, ExportEvent::Cancelled>) {
                s.export_session.status = ExportRunStatus::Cancelled{};
                if (!s.export_session.dialog) return;
                std::uint8_t percent = 0;
                if (const auto* r = s.export_session.dialog->job_state.get_if<ExportJobState::Running>())
                    percent = percent_reached(r->frames_done, r->total_frames);
                else if (const auto* p = s.export_session.dialog->job_state.get_if<ExportJobState::Paused>())
                    percent = percent_reached(p->frames_done, p->total_frames);
                set_phase(s.export_session, ExportJobState::Cancelled{percent});
            } else if constexpr (std::is_same_v<E, ExportEvent::DiskSpaceLow>) {
                // Only shows the warning: the run's status and phase do not change, and the export
                // goes on.
                if (s.export_session.dialog)
                    s.export_session.dialog->low_disk_space = LowDiskSpaceWarning{e.available_gb, e.remaining_gb};
            } else if constexpr (std::is_same_v<E, ExportEvent::GpuInfo>) {
                if (s.export_session.analytics)
                    s.export_session.analytics->set_gpu_info(std::move(e.adapter_name), std::move(e.backend));
            } else if constexpr (std::is_same_v<E, ExportEvent::LensDamaged>) {
                reframe::export_met_lens_damage(s, e.recording, e.damage);
            }
        },
        event.value);
}

// Sorts a tile warning into a fixed set of reasons. The text is lowercased first, so the search
// words must be lowercase too. The first match wins, which makes the order matter: "Runtime error:
// connection lost" is "runtime_error", while "Connection timeout" reaches the network test. Text
// that matches nothing is "unknown".
std::string classify_tile_error(std::string_view message) {
    const std::string lower = lower_full(message);
    const auto has = [&](std::string_view k) { return lower.find(k) != std::string::npos; };
    if (has("not configured") || has("api key missing")) return "api_key_missing";
    if (has("invalid mapbox api key") || has("unauthorized")) return "api_key_invalid";
    if (has("rate limit") || has("429")) return "rate_limited";
    if (has("runtime")) return "runtime_error";
    if (has("timeout") || has("connection") || has("dns") || has("network")) return "network_error";
    return "unknown";
}

}  // namespace corvanta::app::handlers::export_::progress
