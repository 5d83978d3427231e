// A GoPro clip recorded with its GPS off opens with a word that it holds no position, where a clip
// with positions brings its ride and says nothing of the kind.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app_editor/gopro_clips.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(GoproWithoutGpsJourney, AClipWithoutPositionsSaysSoAndOneWithThemBringsItsRide) {
    struct Case {
        const char* name;
        bool with_gps;
    };
    for (const Case c : {Case{"GX010001.MP4", false}, Case{"GX010002.MP4", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path clip = gopro_clip(c.name, c.with_gps);
        ASSERT_FALSE(clip.empty());
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 3;
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(clip);
        ASSERT_TRUE(d.click("Open Video"));
        const std::string said = std::string("“") + c.name + "” holds no GPS position";
        const auto told = [&](const AppState& s) {
            return s.editor.status_notice && s.editor.status_notice->text.find(said) != std::string::npos;
        };
        if (!c.with_gps) {
            ASSERT_TRUE(run_until(d, told));
            EXPECT_TRUE(d.find(said + " (the camera's GPS was off or had no fix), so no ride comes with it."));
            EXPECT_TRUE(d.state().document.track_manager.entries.empty());
            continue;
        }
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
        EXPECT_FALSE(told(d.state()));
    }
}

}  // namespace
}  // namespace corvanta::app
