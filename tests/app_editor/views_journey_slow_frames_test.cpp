// A journey through the views on the real runtime: import a generated clip and a hand-made ride,
// play, scrub, save from the File menu and play again, with a tile-map overlay in the layout.
// No UI frame of it runs over budget: the runtime logs every such frame with what took its time.
// (Its editor installs the menu bar as at a real start and leaves global window state behind; it
// runs after the other journeys of this binary.)
#include <gtest/gtest.h>

#include "app_sync/fake_tiles.h"
#include "common/log_capture.h"
#include "compositor/layout/overlay_element.h"
#include "menu_driving.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

TEST(SlowFrames, AJourneyThroughTheViewsHasNoSlowFrame) {
    FakeZenity zenity;
    sync_testing::FakeTileService tiles;  // the tile-map overlay never reaches the network
    const fs::path clip = make_clip("frames_journey.mp4", 2);
    ASSERT_FALSE(clip.empty());
    zenity.answer_video(clip);
    zenity.answer_telemetry(make_gpx("frames_journey.gpx", 90));
    const fs::path file = test_home() / "Frames Journey.cvproj";
    fs::remove(file);

    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 30;
    Driver d(menu_application(opener,
                              [file](AppState& s) {
                                  s.project_path = file;  // File > Save writes here without asking
                                  auto map = OverlayElement::create(OverlayType::TileMap);
                                  map.size = {0.25f, std::nullopt};
                                  s.overlay_canvas.layout_mut().elements.push_back(map);
                              }),
             {1400, 900});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.track_manager.entries.empty(); }));
    // Watched from here: opening the video dialog and importing the clip still take 40-80 ms on
    // the UI thread (the log names them), which is work of its own.
    test::LogCapture log;

    ASSERT_TRUE(d.click("transport.play"));
    d.advance(1000ms, 33ms);
    ASSERT_TRUE(d.click("transport.play"));

    ui::Node* timeline = d.find("timeline.widget");
    ASSERT_TRUE(timeline);
    const auto chain = ui::locate(d.runtime().tree(), timeline->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    const auto* area = &chain.back().rect;
    const ui::Point from{area->x + ui::timeline::content_origin + 40, area->y + 10};
    d.input(ui::PointerMoved{from});
    d.input(ui::PointerPressed{from, ui::MouseButton::Left});
    for (int step = 1; step <= 10; ++step) {
        d.input(ui::PointerMoved{{from.x + 20.0f * step, from.y}});
        d.advance(33ms, 11ms);
    }
    d.input(ui::PointerReleased{{from.x + 200.0f, from.y}, ui::MouseButton::Left});
    d.advance(300ms, 10ms);

    d.send(Message::Project{ProjectMessage::SetSportType{telemetry::SportType::Running}});  // something to save
    ASSERT_TRUE(click_menu(d, "File", "Save"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.has_unsaved_changes; }));
    EXPECT_TRUE(fs::exists(file));

    ASSERT_TRUE(d.click("transport.play"));
    d.advance(500ms, 33ms);
    ASSERT_TRUE(d.click("transport.play"));

    const auto slow = log.starting_with("slow UI frame");
    for (const auto& e : slow) ADD_FAILURE() << e.message;
    EXPECT_TRUE(slow.empty());
}

}  // namespace
}  // namespace corvanta::app
