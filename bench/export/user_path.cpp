#include "user_path.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <functional>
#include <sys/resource.h>

#include "app/handlers/project.h"
#include "app/player/player_disposal.h"
#include "app/state/export_session_state.h"
#include "app_editing/real_player_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "compositor/drawing/text/outline_cache.h"
#include "compositor/layout/overlay_layout.h"

namespace corvanta::bench {

namespace {

namespace fs = std::filesystem;
using namespace app::editor_testing;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double process_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double thread_cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The layout's name and whether it shows what the Cycling Default shows, else what it shows.
std::string described_layout(const compositor::layout::OverlayLayout& layout) {
    const auto shown = [](const compositor::layout::OverlayLayout& l) {
        std::string kinds;
        for (const auto& e : l.elements)
            if (e.visible)
                kinds += fmt::format("{}{}", kinds.empty() ? "" : ", ", compositor::layout::display_name(e.overlay_type));
        return kinds;
    };
    const std::string kinds = shown(layout);
    if (kinds == shown(compositor::layout::overlay_layout::cycling_default_layout()))
        return fmt::format("\"{}\", showing the Cycling Default's overlays", layout.name);
    return fmt::format("\"{}\", showing {}", layout.name, kinds);
}

// The window's loop while the export runs: it sleeps until work is posted or its next frame,
// then runs what came due (the 50 ms progress poll among it) and builds the view again. The
// driver's clock follows the real one, so every timer fires at its own rate.
bool run_like_the_window(Driver& d, std::chrono::seconds limit, const std::function<bool(const app::AppState&)>& done) {
    const auto start = Clock::now();
    std::chrono::milliseconds advanced{0};
    while (!done(d.state())) {
        if (Clock::now() - start > limit) return false;
        (void)d.runtime().wait_posted(16ms);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (elapsed > advanced)
            d.advance(elapsed - advanced, elapsed - advanced);
        else
            d.pump();
        advanced = std::max(advanced, elapsed);
    }
    return true;
}

UserExport exported(Driver& d, const fs::path& folder) {
    UserExport out;
    const auto failed = [&](std::string why) {
        out.failure = std::move(why);
        return out;
    };
    if (!d.click("Open Video")) return failed("no Open Video on the start screen");
    if (!run_until(d, [](const app::AppState& s) { return !s.document.timeline.clips.empty(); }))
        return failed("the clip did not open");
    if (!click_menu(d, "File", "Import Telemetry...")) return failed("no File > Import Telemetry...");
    if (!run_until(d, [](const app::AppState& s) { return !s.document.track_manager.entries.empty(); }))
        return failed("the ride was not imported");
    out.layout = described_layout(d.state().document.overlay.layout);

    if (!click_menu(d, "File", "Export Video...")) return failed("no File > Export Video...");
    if (!run_until(d, [](const app::AppState& s) { return s.export_session.dialog.has_value(); }))
        return failed("the export dialog did not open");
    if (!choose(d, "export_quality", kUserQuality)) return failed(fmt::format("no \"{}\" in the dialog", kUserQuality));
    // The dialog's lower options lie below its fold: wheeled into view as a user scrolls to them.
    const auto press = [&](std::string_view id) { return scroll_into_view(d, id) && d.click(id); };
    if (!d.state().export_session.dialog->advanced_options_expanded && !press("export_advanced"))
        return failed("no Advanced Options in the dialog");
    if (d.state().export_session.dialog->hardware_acceleration && !press("export_hw"))
        return failed("no Hardware acceleration to switch off: " + d.last_refusal().value_or("not shown"));
    const auto& dialog = *d.state().export_session.dialog;
    if (dialog.quality != app::ExportQuality::Medium1080p || dialog.hardware_acceleration ||
        dialog.format != app::ExportFormat::Mp4H264)
        return failed("the dialog did not take the clicks");
    // A user reads the dialog before pressing Export: its Estimated Size is measured by then.
    out.size_measured_before = run_until(
        d,
        [](const app::AppState& s) {
            const auto& dl = s.export_session.dialog;
            return dl && (dl->measured_size || dl->size_unmeasured);
        },
        60s);

    // Each export starts with no kept outlines, as the library exports beside it do.
    compositor::drawing::text::set_outline_cache_budget(compositor::drawing::text::k_outline_cache_default_bytes);
    if (!scroll_into_view(d, "export_start")) return failed("no Export button");
    // The press's own pass runs the start on the UI thread: the job built, the service handed it.
    const auto started = Clock::now();
    const double cpu0 = process_cpu_seconds(), ui0 = thread_cpu_seconds();
    if (!d.click("export_start")) return failed("no Export button");
    out.start_seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const bool ended = run_like_the_window(d, 600s, [&](const app::AppState& s) {
        const auto& dl = s.export_session.dialog;
        if (dl && dl->job_state.is<app::ExportJobState::FileExists>()) return true;
        return !s.export_session.status.in_progress() && !s.export_session.status.is<app::ExportRunStatus::Idle>() &&
               (!s.export_session.status.is<app::ExportRunStatus::Completed>() || d.find("Export Complete"));
    });
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    out.cpu_seconds = process_cpu_seconds() - cpu0;
    out.ui_thread_cpu_seconds = thread_cpu_seconds() - ui0;
    const auto* completed = d.state().export_session.status.get_if<app::ExportRunStatus::Completed>();
    if (!ended || !completed) {
        std::string why = "the export did not complete";
        if (const auto* f = d.state().export_session.status.get_if<app::ExportRunStatus::Failed>()) why += ": " + f->message;
        return failed(why);
    }
    out.seconds = seconds;
    if (const auto& dl = d.state().export_session.dialog)
        if (const auto* c = dl->job_state.get_if<app::ExportJobState::Completed>()) out.export_seconds = c->elapsed_seconds;
    out.stages = d.state().export_session.perf.stage_timings;
    out.file = folder / "user_path.done.mp4";
    fs::rename(completed->output_path, out.file);
    return out;
}

}  // namespace

UserExport export_as_a_user(const fs::path& clip, const fs::path& ride, const fs::path& folder) {
    // A home of the process's own: the user's preferences and exports are never touched.
    (void)test_home();
    FakeZenity zenity;
    zenity.answer_video(clip);
    zenity.answer_telemetry(ride);
    UserExport out;
    {
        JourneyDriver d(app::real_player_editor());
        out = exported(d, folder);
    }
    // The preview's players are let go on threads of their own.
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    return out;
}

}  // namespace corvanta::bench
