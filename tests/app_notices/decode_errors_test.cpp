// Decode errors are counted as players fail to open and summed up once when the program closes.
#include "app/handlers/decode_errors.h"

#include <gtest/gtest.h>

#include "app/handlers/project.h"
#include "app/handlers/video_import.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "notices_fixture.h"

namespace corvanta::app {
namespace {

using namespace notices_testing;
namespace project = handlers::project;
using K = DecodeErrorKind;

// Follows a failed open from its error text to the summary sent on closing. The text is classified
// into a kind, the failure is counted in the playback state's statistics, and closing turns those
// into properties for one analytics event ahead of app_closed. The tests replace the clock, the
// player opener and the analytics receiver in the state, so times and events are exact and no real
// video is opened.
TEST(DecodeErrors, ErrorTextsByKind) {
    // Shared wording does not settle the kind. Two texts start with "Error loading file:" yet
    // differ in kind, and "not found" appears both for a missing moov atom and for a missing
    // decoder. Text that matches nothing, including an empty one, is Unknown.
    const std::pair<std::string_view, K> cases[] = {
        {"moov atom not found", K::MissingMoov},
        {"Invalid data found when processing input", K::CorruptContainer},
        {"Error loading file: unrecognized file format", K::CorruptContainer},
        {"No such file or directory", K::IoError},
        {"Permission denied", K::IoError},
        {"Decoder not found", K::UnsupportedCodec},
        {"Impossible to convert between the formats supported by the filter", K::FormatNegotiation},
        {"video output initialization failed", K::FormatNegotiation},
        {"Error loading file: loading failed", K::Unknown},
        {"", K::Unknown},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(project::classify_decode_error(text), kind) << text;
    EXPECT_EQ(project::decode_error_word(K::MissingMoov), "missing_moov");
    EXPECT_EQ(project::decode_error_word(K::Unknown), "unknown");
}

TEST(DecodeErrors, FailedImportsAreCountedFirstAndLastTimed) {
    AppState s = fresh_state();
    MonoClock::time_point clock = s.playback.decode_error_stats.session_start + std::chrono::milliseconds(1500);
    // The lambda holds the clock by reference, so adding to the local variable moves the
    // application's time. The first failure falls at 1500 ms and the second at 1500 + 2500 = 4000
    // ms after the session start.
    s.now = [&clock] { return clock; };
    // Each open fails with the same text, so both imports count as errors of one kind.
    s.playback.open_player = [](const PlayerOpenRequest&) -> Result<VideoPlayer> { return fail("moov atom not found"); };
    video_loading::handle_video_files_selected(s, PathList{test_home() / "Ride.MOV"});
    clock += std::chrono::milliseconds(2500);
    video_loading::handle_video_files_selected(s, PathList{test_home() / "other.mkv"});

    const auto& stats = s.playback.decode_error_stats;
    EXPECT_EQ(stats.total, 2u);
    // The second failure raises the total and the last time but leaves the first kind, container
    // and time alone. "Ride.MOV" is recorded as "mov", so the extension is put in lower case.
    EXPECT_EQ(stats.first_kind, K::MissingMoov);
    EXPECT_EQ(stats.first_container, "mov");  // the file's kind, never its name
    const auto p = project::decode_errors_summary_properties(stats);
    ASSERT_EQ(p.as_object().size(), 5u);
    const char* keys[] = {"total_count", "first_error_kind", "first_error_container", "first_error_time_ms_since_session_start",
                          "last_error_time_ms_since_session_start"};
    // The position of each key is checked as well as its presence, so reordering the properties
    // fails here.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(p.as_object()[i].key, keys[i]);
    EXPECT_EQ(p.find("total_count")->as_uint(), 2u);
    EXPECT_EQ(p.find("first_error_kind")->as_string(), "missing_moov");
    EXPECT_EQ(p.find("first_error_time_ms_since_session_start")->as_uint(), 1500u);
    EXPECT_EQ(p.find("last_error_time_ms_since_session_start")->as_uint(), 4000u);
}

TEST(DecodeErrors, MissingFieldsAreNullAndEarlyTimesZero) {
    DecodeErrorStats stats;
    stats.session_start = MonoClock::now();
    stats.total = 1;
    // Places the last error one second before the session start. The difference would be negative,
    // and the summary reports it as 0 instead of wrapping round to a huge unsigned number.
    stats.last_error = stats.session_start - std::chrono::seconds(1);
    const auto p = project::decode_errors_summary_properties(stats);
    // The total is 1 but the first error's fields were left unset. Their keys still appear in the
    // summary, with null as the value.
    EXPECT_TRUE(p.find("first_error_kind")->is_null());
    EXPECT_TRUE(p.find("first_error_container")->is_null());
    EXPECT_TRUE(p.find("first_error_time_ms_since_session_start")->is_null());
    EXPECT_EQ(p.find("last_error_time_ms_since_session_start")->as_uint(), 0u);
}

TEST(DecodeErrors, CleanCloseSendsTheSummaryOnlyAfterErrors) {
    for (const bool errors : {false, true}) {
        AppState s = fresh_state();
        auto analytics = std::make_shared<RecordingAnalytics>();
        // The test and the state share the recorder, so its events can be read after the close has
        // been handled.
        s.export_session.analytics = analytics;
        if (errors) project::record_decode_error(s, "Decoder not found", "clip.mp4");
        (void)project::handle_close_requested(s, 1);
        // With no errors counted, the summary is left out altogether instead of being sent with a
        // zero. When there is one, it comes before app_closed.
        const std::vector<std::string> expected =
            errors ? std::vector<std::string>{"decode_errors_summary", "app_closed"} : std::vector<std::string>{"app_closed"};
        EXPECT_EQ(analytics->names(), expected);
    }
    AppState quiet = fresh_state();  // analytics off: nothing to send to, nothing breaks
    project::record_decode_error(quiet, "Decoder not found", "clip.mp4");
    (void)project::handle_close_requested(quiet, 1);
}

TEST(DecodeErrors, DontSaveOnCloseSendsTheSummary) {
    AppState s = fresh_state();
    auto analytics = std::make_shared<RecordingAnalytics>();
    s.export_session.analytics = analytics;
    // With unsaved changes, the close request opens a question and sends nothing yet. Both events
    // wait for the answer.
    s.lifecycle.has_unsaved_changes = true;
    project::record_decode_error(s, "Permission denied", "clip.mp4");
    (void)project::handle_close_requested(s, 1);
    EXPECT_TRUE(analytics->events.empty());  // the question comes first
    (void)project::unsaved_dialog_dont_save(s);
    EXPECT_EQ(analytics->names(), (std::vector<std::string>{"decode_errors_summary", "app_closed"}));
    EXPECT_EQ(analytics->events[0].properties.find("first_error_kind")->as_string(), "io_error");
    // The event at index 1 is app_closed, which carries the choice not to save.
    EXPECT_FALSE(analytics->events[1].properties.find("saved")->as_bool());
}

}  // namespace
}  // namespace corvanta::app
