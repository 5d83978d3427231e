/*
 * Feeds export events by hand into handle_export_event and checks what they change, with no export
 * running. An event can touch three places in the session: the run status, the phase and notes
 * held by the dialog, and the performance figures. The dialog may be closed, in which case the
 * status still has to follow. Times are passed in as arguments, so durations come out exact, and
 * the order of the calls stands for the order in which the events arrive. A last test maps tile
 * error texts to codes.
 */
#include <functional>
#include <gtest/gtest.h>

#include "app/handlers/export_progress.h"
#include "app/state/export_session_state.h"
#include "export_fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using handlers::export_::progress::classify_tile_error;
using handlers::export_::progress::handle_export_event;
using E = export_::service::ExportEvent;
using Clock = std::chrono::steady_clock;

// An hour past the clock's epoch, so at(0) cannot be mistaken for a time point that was never set.
const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
Clock::time_point at(int ms) { return t0 + std::chrono::milliseconds(ms); }

// The starting point for the tests: status Running and, unless told otherwise, a fresh dialog
// whose phase is still Idle. Passing false leaves the dialog absent.
AppState running_state(bool dialog_open = true) {
    AppState s = base_state();
    if (dialog_open) s.export_session.dialog = ExportDialogState{};
    s.export_session.status = ExportRunStatus::Running{};
    return s;
}

// Each row changes the fresh state if needed, sends one event and compares both status and phase.
// They do not always move together: tile progress leaves the status at Running while the dialog
// goes to Preparing.
TEST(ExportEvents, StatusAndPhaseTransitions) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> before;
        E event;
        ExportRunStatus status;
        ExportJobState phase;
    } cases[] = {
        {"tile progress", [](AppState&) {}, E::TilePrefetchProgress{3, 12}, ExportRunStatus::Running{},
         ExportJobState::Preparing{3, 12}},
        {"started", [](AppState&) {}, E::Started{900}, ExportRunStatus::Running{std::nullopt, 0, 900},
         ExportJobState::Running{std::nullopt, 0, 900, 0.0}},
        {"progress", [](AppState&) {}, E::Progress{12.5, 450, 900, 31.0}, ExportRunStatus::Running{12.5, 450, 900},
         ExportJobState::Running{12.5, 450, 900, 31.0}},
        {"progress while paused changes neither",
         [](AppState& s) {
             // A progress event can still arrive after pausing. It must not bring back Running, so
             // frame 20 is ignored and both sides stay at frame 10.
             s.export_session.status = ExportRunStatus::Paused{10, 900};
             s.export_session.dialog->job_state = ExportJobState::Paused{10, 900, 30};
         },
         E::Progress{1.0, 20, 900, 29.0}, ExportRunStatus::Paused{10, 900}, ExportJobState::Paused{10, 900, 30}},
        {"started while paused",
         [](AppState& s) {
             // The total of 900 is not taken over either: a start that arrives during a pause
             // leaves the zeros in place.
             s.export_session.status = ExportRunStatus::Paused{0, 0};
             s.export_session.dialog->job_state = ExportJobState::Paused{};
         },
         E::Started{900}, ExportRunStatus::Paused{0, 0}, ExportJobState::Paused{}},
        {"failed", [](AppState&) {}, E::Failed{"boom", std::nullopt, std::nullopt, std::nullopt}, ExportRunStatus::Failed{"boom"},
         ExportJobState::Failed{"boom"}},
        {"cancelled at 50 of 200",
         [](AppState& s) {
             // The cancelled percentage comes from the phase the dialog was in, not from the
             // event, which carries nothing: 50 of 200 frames gives 25. A paused phase is read in
             // the same way, so 450 of 900 gives 50.
             s.export_session.dialog->job_state = ExportJobState::Running{std::nullopt, 50, 200, 1};
         },
         E::Cancelled{}, ExportRunStatus::Cancelled{}, ExportJobState::Cancelled{25}},
        {"cancelled while paused",
         [](AppState& s) {
             s.export_session.dialog->job_state = ExportJobState::Paused{450, 900, 1};
         },
         E::Cancelled{}, ExportRunStatus::Cancelled{}, ExportJobState::Cancelled{50}},
        {"cancelled with total 0",
         [](AppState& s) {
             // A total of 0 must give 0 percent instead of a division by zero.
             s.export_session.dialog->job_state = ExportJobState::Running{std::nullopt, 50, 0, 1};
         },
         E::Cancelled{}, ExportRunStatus::Cancelled{}, ExportJobState::Cancelled{0}},
        {"cancelled from another phase",
         [](AppState& s) {
             // Preparing counts map tiles and not frames, so 5 of 10 here is reported as 0 percent
             // and not as 50.
             s.export_session.dialog->job_state = ExportJobState::Preparing{5, 10};
         },
         E::Cancelled{}, ExportRunStatus::Cancelled{}, ExportJobState::Cancelled{0}},
        {"warning changes neither", [](AppState&) {}, E::Warning{"timeout"}, ExportRunStatus::Running{}, ExportJobState::Idle{}},
    };
    for (auto& c : cases) {
        AppState s = running_state();
        // Runs after running_state, so a row can replace the status or phase it set up.
        c.before(s);
        handle_export_event(s, c.event, at(0));
        EXPECT_EQ(s.export_session.status, c.status) << c.what;
        EXPECT_EQ(s.export_session.dialog->job_state, c.phase) << c.what;
    }
}

// Of four progress events, only the finite rates 30 and 20 become samples; NaN and infinity would
// spoil any figure worked out from the list.
TEST(ExportEvents, FpsSamplesSkipNonFiniteValuesAndKeepComingWhilePaused) {
    AppState s = running_state();
    handle_export_event(s, E::Progress{std::nullopt, 1, 10, 30.0}, at(0));
    handle_export_event(s, E::Progress{std::nullopt, 2, 10, std::nan("")}, at(1));
    handle_export_event(s, E::Progress{std::nullopt, 3, 10, INFINITY}, at(2));
    // The filter applies to the samples only, so the phase keeps the infinite rate as it came. The
    // check follows the infinite event and not the NaN one, because NaN never equals itself.
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::Running{std::nullopt, 3, 10, INFINITY}));
    // Pausing freezes status and phase but not the measurements: the event at 3 ms still adds its
    // rate and moves last_progress.
    s.export_session.status = ExportRunStatus::Paused{3, 10};
    handle_export_event(s, E::Progress{std::nullopt, 4, 10, 20.0}, at(3));
    EXPECT_EQ(s.export_session.perf.fps_samples, (std::vector<float>{30.0f, 20.0f}));
    EXPECT_EQ(s.export_session.perf.last_progress, at(3));
}

TEST(ExportEvents, TileFiguresDurationsAndTheirLifetime) {
    AppState s = running_state();
    handle_export_event(s, E::TilePrefetchProgress{1, 4}, at(0));
    handle_export_event(s, E::TilePrefetchProgress{2, 4}, at(100));
    // Only the first tile event sets the start. If the one at 100 ms moved it, the duration below
    // would be 150 ms instead of 250.
    EXPECT_EQ(s.export_session.perf.tile_prefetch_start, at(0));
    // The event's counts are wider than the stored ones, which keep the low 32 bits: 0x1'0000'0005
    // is stored as 5 and 0x2'0000'0000 as 0.
    handle_export_event(s, E::TilePrefetchDone{0x1'0000'0005ull, 7, 0x2'0000'0000ull}, at(250));
    EXPECT_EQ(s.export_session.perf.tile_prefetch_ms, 250u);
    EXPECT_EQ(s.export_session.perf.tiles_requested, 5u);
    EXPECT_EQ(s.export_session.perf.tiles_fetched, 7u);
    EXPECT_EQ(s.export_session.perf.tiles_failed, 0u);

    // Stands for figures left over from before. Started clears the encoding figures so that they
    // don't mix with the new run, but must leave the tile figures, as those belong to the same
    // export.
    s.export_session.perf.fps_samples = {1, 2};
    s.export_session.perf.peak_rss_bytes = 5;
    handle_export_event(s, E::Started{10}, at(300));
    EXPECT_TRUE(s.export_session.perf.fps_samples.empty());
    EXPECT_FALSE(s.export_session.perf.peak_rss_bytes);
    EXPECT_EQ(s.export_session.perf.tile_prefetch_ms, 250u);  // measured before encoding began
    EXPECT_EQ(s.export_session.perf.encode_start, at(300));
}

// The last progress event marks the end of encoding. Without one there is nothing to split the
// time at, so both durations stay unset, although 900 ms passed between start and completion.
TEST(ExportEvents, CompletionDurationsNeedAProgressEvent) {
    AppState s = running_state();
    handle_export_event(s, E::Started{10}, at(0));
    E::Completed done;
    done.output_path = "/out/ride.mp4";
    // The elapsed time shown to the user is taken from the event, so it is 2 s here whatever the
    // times passed to the handler say.
    done.elapsed_seconds = 2;
    done.file_size_bytes = 1234;
    handle_export_event(s, done, at(900));
    EXPECT_FALSE(s.export_session.perf.encode_ms);
    EXPECT_FALSE(s.export_session.perf.finalize_ms);
    // The status keeps path and seconds, while the dialog's phase also holds the file size for
    // display.
    EXPECT_EQ(s.export_session.status, ExportRunStatus(ExportRunStatus::Completed{"/out/ride.mp4", 2}));
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::Completed{"/out/ride.mp4", 1234, 2}));

    AppState p = running_state();
    handle_export_event(p, E::Started{10}, at(0));
    handle_export_event(p, E::Progress{std::nullopt, 10, 10, 30}, at(700));
    handle_export_event(p, done, at(1000));
    // Encoding runs from the start at 0 to the last progress at 700 ms; finalizing is the rest,
    // from 700 to 1000 ms.
    EXPECT_EQ(p.export_session.perf.encode_ms, 700u);
    EXPECT_EQ(p.export_session.perf.finalize_ms, 300u);
}

// The low disk space note lives in the dialog, so with none open it has nowhere to go and must be
// passed over. Neither event may create a dialog.
TEST(ExportEvents, DialogClosedOnlyTheStatusFollows) {
    AppState s = running_state(false);
    E::Completed done;
    done.output_path = "/out/ride.mp4";
    handle_export_event(s, E::DiskSpaceLow{1.5, 3.0}, at(0));
    handle_export_event(s, done, at(1));
    EXPECT_TRUE(s.export_session.status.is<ExportRunStatus::Completed>());
    EXPECT_FALSE(s.export_session.dialog);
}

// The two parts of a diagnostics event are optional and may come separately, so an absent part
// means "no news" and must not erase what an earlier event stored.
TEST(ExportEvents, DiagnosticsReplaceOnlyWhatTheyCarryAndDiskSpaceIsNoted) {
    AppState s = running_state();
    export_::SourceVideoDiagnostics diag;
    diag.source_codec = "h264";
    handle_export_event(s, E::Diagnostics{diag, std::nullopt}, at(0));
    handle_export_event(s, E::Diagnostics{std::nullopt, export_::service::ExportPipelineStats{1, 2, 3, 4, 5, 6}}, at(1));
    EXPECT_EQ(s.export_session.perf.source_diagnostics, diag);
    EXPECT_TRUE(s.export_session.perf.stage_timings);
    handle_export_event(s, E::DiskSpaceLow{1.5, 3.0}, at(2));
    EXPECT_EQ(s.export_session.dialog->low_disk_space, (LowDiskSpaceWarning{1.5, 3.0}));
    // warnings are kept for the result card, in order, and outlive the completion
    handle_export_event(s, E::Warning{"GPU looks are missing from this export: Kelvo asset root not found"}, at(3));
    handle_export_event(s, E::Warning{"Invalid Mapbox API key"}, at(4));
    E::Completed done;
    done.output_path = "/out/ride.mp4";
    handle_export_event(s, done, at(5));
    // The completion replaces the phase, so the warnings are kept in their own field of the
    // dialog, where they survive it.
    EXPECT_EQ(s.export_session.dialog->warnings,
              (std::vector<std::string>{"GPU looks are missing from this export: Kelvo asset root not found",
                                        "Invalid Mapbox API key"}));
}

// Without a client the same events must still be handled in full; the failed status shows that the
// handler did not stop at the missing client.
TEST(ExportEvents, AnalyticsOnlyWithAClient) {
    AppState s = running_state();
    handle_export_event(s, E::GpuInfo{"llvmpipe", "gl"}, at(0));
    handle_export_event(s, E::Failed{"boom", std::nullopt, std::nullopt, std::nullopt}, at(1));
    EXPECT_TRUE(s.export_session.status.is<ExportRunStatus::Failed>());

    AppState a = running_state();
    auto analytics = std::make_shared<RecordingAnalytics>();
    // The recording client is shared between the session and the test, so the test can read what
    // the handler reported.
    a.export_session.analytics = analytics;
    handle_export_event(a, E::GpuInfo{"llvmpipe", "gl"}, at(0));
    EXPECT_EQ(analytics->adapter, "llvmpipe");
    // The failure stage is sent as lower-case text, here "encode", which makes that spelling part
    // of what the analytics receive.
    handle_export_event(a, E::Failed{"boom", std::nullopt, std::nullopt, export_::service::ExportFailureStage::Encode}, at(1));
    const json::Value* failed = analytics->last("export_failed");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->find("error_stage")->as_string(), "encode");
    EXPECT_FALSE(failed->find("sentry_event_id"));  // no crash-report client in tests
}

// The code depends on wording alone, so changing an error message elsewhere can change its code.
// Different texts may share one, as the invalid key message and HTTP 401 do, and a text that fits
// no rule, the empty one included, gives "unknown".
TEST(ClassifyTileError, FirstMatchingCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mapbox token not configured", "api_key_missing"},
        {"Invalid Mapbox API key", "api_key_invalid"},
        {"HTTP 401 Unauthorized", "api_key_invalid"},
        {"HTTP 429 Too Many Requests", "rate_limited"},
        {"tokio runtime failed", "runtime_error"},
        {"DNS lookup failed", "network_error"},
        {"runtime lost its connection", "runtime_error"},  // the earlier rule wins
        {"Mapbox API key not configured: Configuration error: Missing environment variable: MAPBOX_API_KEY", "api_key_missing"},
        {"something else", "unknown"},
        {"", "unknown"},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(classify_tile_error(text), code) << text;
}

}  // namespace
}  // namespace corvanta::app
