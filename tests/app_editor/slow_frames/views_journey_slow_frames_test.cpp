// A journey through the views on the real runtime: import a generated clip and a hand-made ride,
// add a tile map, play while its tiles arrive, scrub, save from the File menu and play again.
// No UI frame of it runs over budget: the runtime logs every such frame with what took its time.
// (Its editor installs the menu bar as at a real start and leaves global window state behind, so
// it has a program of its own; it runs with no other test beside it, as frame times are wall time.)
#include <algorithm>
#include <gtest/gtest.h>

#include "app/state/app_shell_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/menu_driving.h"
#include "app_sync/fake_tiles.h"
#include "common/log_capture.h"
#include "compositor/layout/overlay_element.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

// The first node under `root` that shows exactly `text`.
const ui::Node* find_text_under(const ui::Node& root, std::string_view text) {
    if (root.kind == ui::Kind::Text && root.text.content == text) return &root;
    for (const auto& c : root.children)
        if (c)
            if (const auto* n = find_text_under(c.node(), text)) return n;
    return nullptr;
}

TEST(SlowFrames, AJourneyThroughTheViewsHasNoSlowFrame) {
    FakeZenity zenity;
    sync_testing::FakeTileService tiles;  // the tile-map overlay never reaches the network
    const fs::path clip = make_clip("frames_journey.mp4", 2);
    ASSERT_FALSE(clip.empty());
    zenity.answer_video(clip);
    zenity.answer_telemetry(make_gpx("frames_journey.gpx", 90));
    const fs::path file = test_home() / "Frames Journey.cvproj";
    fs::remove(file);
    zenity.answer_save(file);  // File > Save of the untitled project asks where it goes

    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 30;
    // The editor's first pass sets up the menus (start-up work, not the import's); watched from the
    // import on.
    JourneyDriver d(journey_editor(opener));
    d.advance(300ms, 50ms);
    ASSERT_TRUE(d.state().shell.native_menu_installed);
    test::LogCapture log;
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    // The ride's import lays out the sport's overlays; the map is added to them from the drawer,
    // as a user does (a map placed before the import is replaced with the rest of the layout).
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("Add Overlay"));
    const ui::Node* drawer = d.find("add_overlay_drawer");
    ASSERT_TRUE(drawer);
    const ui::Node* map_row = find_text_under(*drawer, "Map");
    ASSERT_TRUE(map_row);
    const auto place = [&](const ui::Node* n) {
        const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        return chain.empty() ? ui::Rect{} : chain.back().rect;
    };
    // The row sits below the drawer's fold: the wheel brings it up.
    const ui::Rect drawer_box = place(drawer);
    for (int turn = 0; turn < 40 && place(map_row).bottom() > drawer_box.bottom() - 8; ++turn) {
        d.input(ui::WheelScrolled{drawer_box.center(), 0, -3, false});
        map_row = find_text_under(*d.find("add_overlay_drawer"), "Map");
        ASSERT_TRUE(map_row);
    }
    const ui::Rect name = place(map_row);
    ASSERT_LT(name.bottom(), drawer_box.bottom());
    d.click(ui::Point{name.right() + 8 + 26, name.center().y});             // the row's "Add" button, right of the name
    ASSERT_FALSE(handlers::tilemap::tile_map_requests(d.state()).empty());  // a map is shown
    ASSERT_TRUE(d.click("transport.play"));
    d.advance(1000ms, 33ms);
    // Playing, the map asks for the tiles around the rider; they arrive, are composed off the UI
    // thread and shown.
    // The tile service starts on a worker, which a loaded machine may keep from it for a while.
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return tiles.spawned() > 0; }));
    const auto sent = tiles.drain();
    ASSERT_FALSE(sent.requests.empty());
    for (const auto& k : sent.requests) tiles.answer(k);
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.overlay_canvas.tile_map_image.has_value(); }));
    d.advance(500ms, 33ms);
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

    ASSERT_TRUE(choose(d, "header.sport", "Running"));  // something to save
    ASSERT_EQ(d.state().document.project_sport_type, telemetry::SportType::Running);
    ASSERT_TRUE(click_menu(d, "File", "Save"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.lifecycle.has_unsaved_changes; }));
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
