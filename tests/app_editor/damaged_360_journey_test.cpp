// A 360 recording the preview cannot fully show says what is wrong with it, naming the file: the
// lens, the picture where its damage starts and what the preview shows from there; the notice
// stays until the user dismisses it.
#include <gtest/gtest.h>

#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app_editor/camera_recording.h"
#include "app_editor/journey_editor.h"
#include "video/two_lens_recording.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

// The seconds of "m:ss.cc" after `from ` in a notice.
std::optional<double> told_time(const std::string& text) {
    const auto at = text.find(" from ");
    if (at == std::string::npos) return std::nullopt;
    const auto colon = text.find(':', at);
    if (colon == std::string::npos) return std::nullopt;
    try {
        return std::stod(text.substr(at + 6, colon - at - 6)) * 60 + std::stod(text.substr(colon + 1, 5));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(Damaged360Journey, TheNoticeNamesTheFileTheLensAndWhereItsDamageStartsAndStaysUntilDismissed) {
    const std::string grey = ", so the preview and the export show grey in its place from there.";
    struct Case {
        const char* name;
        test::LensCoding coding;
        double broken_from;
        std::string shown;
        bool camera_data = true;  // else a passing notice that the camera data cannot be read comes first
    };
    const Case cases[] = {
        // As cameras code their lenses: a keyframe every 8.33 s, B-frames.
        {"VID_20250716_101530_00_001.insv", test::LensCoding::X264Default, 3.0, grey},
        {"VID_20250716_101530_00_003.insv", test::LensCoding::X264Default, 3.0, grey, false},
        {"VID_20250716_101530_00_004.insv", test::LensCoding::HevcDefault, 9.5, grey},
        {"VID_20250716_101530_00_005.insv", test::LensCoding::X264Default, 1.0, grey},
        // Not one picture of the lens: the player shows nothing of the recording.
        {"VID_20250716_101530_00_007.insv", test::LensCoding::X264Default, 0.0,
         ", so the preview cannot show the recording and the export shows grey in its place."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path whole = test::two_lens_recording(test_home() / (std::string(c.name) + ".whole"), 10, c.coding);
        ASSERT_FALSE(whole.empty());
        const fs::path recording = test::damaged_copy(whole, test_home() / c.name, {1, c.broken_from, std::nullopt});
        ASSERT_FALSE(recording.empty());
        const auto truth = test::changed_pictures(test::lens_pictures(whole, 1), recording, 1);
        ASSERT_TRUE(truth);
        if (c.camera_data) append_camera_trailer(recording);
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 10;
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(recording);
        ASSERT_TRUE(d.click("Open Video"));
        const std::string opening = "\"" + std::string(c.name) + "\": the rear lens cannot be decoded from ";
        const auto shown = [&](const AppState& s) {
            return s.editor.status_notice && s.editor.status_notice->text.starts_with(opening);
        };
        ASSERT_TRUE(run_until(d, shown, 60s)) << (d.state().editor.status_notice ? d.state().editor.status_notice->text : "");
        const std::string text = d.state().editor.status_notice->text;
        EXPECT_TRUE(text.ends_with(c.shown)) << text;
        const auto at = told_time(text);
        ASSERT_TRUE(at) << text;
        EXPECT_NEAR(*at, truth->first, 1.0 / 30 + 0.006) << text;  // within one picture, as told to the hundredth
        d.advance(12s, 100ms);                                     // past every timed notice
        EXPECT_TRUE(shown(d.state())) << "the notice went by itself";
        ASSERT_TRUE(d.click("toast.close"));
        EXPECT_FALSE(d.state().editor.status_notice);
    }
}

// The player refuses what it cannot open: the notice names the file and stays.
TEST(Damaged360Journey, ARecordingThePlayerCannotOpenIsNamed) {
    struct Case {
        const char* name;
        bool one_lens;  // a camera file holding one lens stream, opened by the program's own player
        std::string said;
    };
    const Case cases[] = {
        {"VID_20250716_101530_00_006.insv", true,
         "Failed to open video: \"VID_20250716_101530_00_006.insv\": the recording holds one lens stream; a 360 recording "
         "needs two."},
        // The scripted player refuses files named "broken", as the player refuses a file it cannot load.
        {"VID_broken_00_002.insv", false, "Failed to open video: Invalid data found when processing input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path recording = c.one_lens ? make_clip(c.name, 2, "-f mp4")
                                              : test::two_lens_recording(test_home() / c.name, 5, test::LensCoding::X264Default);
        ASSERT_FALSE(recording.empty());
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 5;
        JourneyStart start;
        if (c.one_lens) start.seed = [](AppState& s) { s.playback.open_player = nullptr; };
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener, start));
        zenity.answer_video(recording);
        ASSERT_TRUE(d.click("Open Video"));
        const auto shown = [&](const AppState& s) {
            return s.editor.status_notice && s.editor.status_notice->text.find(c.said) != std::string::npos;
        };
        ASSERT_TRUE(run_until(d, shown, 30s)) << (d.state().editor.status_notice ? d.state().editor.status_notice->text : "");
        d.advance(12s, 100ms);
        EXPECT_TRUE(shown(d.state())) << "the notice went by itself";
    }
}

}  // namespace
}  // namespace corvanta::app
