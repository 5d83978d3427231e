// DJI subtitle files picked in Import Telemetry: their frames land where they were taken and the
// window says what the dates got wrong.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app_editor/menu_driving.h"
#include "common/source_paths.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class DjiSubtitleJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(DjiSubtitleJourney, FramesLandWhereTheyWereTakenAndTheNoticeSaysWhy) {
    struct Case {
        const char* file;
        const char* first;   // the first point's time, RFC 3339
        double frame;        // seconds
        const char* notice;  // null: no warning
    };
    const Case cases[] = {
        // A block a second, three dates a second late beside a skipped one.
        {"DJI_0101.SRT", "2023-05-14T10:20:10.215Z", 1.0, nullptr},
        // The first 12 s of dates run 14.15 s behind the rest: the frames stay on the cues.
        {"DJI_0103.SRT", "2024-05-01T10:20:30.043Z", 0.2,
         "Telemetry imported with a warning: the subtitle date jumps at 1 place: 60 of 140 subtitle dates disagree with the "
         "cue times by up to 14.2 s; the points follow the cue times; no speed, distance or grade is derived across a jump"},
        {"DJI_0104.SRT", "2024-05-01T10:20:30.500Z", 0.1, "Telemetry imported with a warning: 1 subtitle date could not be read"},
        {"DJI_0105.SRT", "2024-05-01T10:20:31.400Z", 0.1,
         "Telemetry imported with a warning: 1 subtitle date could not be read; the subtitle dates disagree with the cue times; "
         "the points follow the cue times from the first date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zenity.answer_telemetry(fs::path(testing::fixtures_dir()) / "dji" / c.file);
        JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
        ASSERT_TRUE(d.click("Import Telemetry"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
        ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
        const auto& points = d.state().document.track_manager.entries[0].track.points;
        ASSERT_FALSE(points.empty());
        const double off =
            std::chrono::duration<double>(*points.front().timestamp - *telemetry::time_text::parse_rfc3339(c.first)).count();
        EXPECT_LT(std::fabs(off), c.frame);
        // No two frames at one instant.
        for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LT(*points[i - 1].timestamp, *points[i].timestamp) << i;
        d.advance(100ms, 10ms);
        const auto& notice = d.state().editor.status_notice;
        if (!c.notice) {
            EXPECT_FALSE(notice && notice->kind == NoticeKind::Warning) << notice->text;
            continue;
        }
        EXPECT_TRUE(d.find(c.notice) != nullptr) << (notice ? notice->text : "no notice");
    }
}

}  // namespace
}  // namespace corvanta::app
