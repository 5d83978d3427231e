// Locking an overlay in place and hiding it, as a user does: from the inspector's switches and
// from the overlay's menu in the Overlays tab (its layers button or a right press on its row).
// A locked overlay keeps its place under a drag on the preview; unlocked, the same drag moves it.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "common/recording_analytics.h"
#include "editor_gestures.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// The overlay with the id, which the journey never removes.
const OverlayElement& overlay(const AppState& s, const ElementId& id) {
    const OverlayElement* e = element_of(s, id);
    EXPECT_TRUE(e) << "no element " << id.to_string();
    static const OverlayElement none{};
    return e ? *e : none;
}

class OverlayLockJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    std::shared_ptr<corvanta::testing::RecordingAnalytics> analytics = std::make_shared<corvanta::testing::RecordingAnalytics>();
    FakeZenity zenity;

    ui::Application<AppState, Message> application() {
        return menu_application(opener, [a = analytics](AppState& s) { s.export_session.analytics = a; });
    }

    // A clip and a ride through Open Video and File > Import Telemetry..., then the layout edited
    // with the speed gauge selected from its row; its id.
    ElementId editing_the_speed_gauge(Driver& d) {
        open_clip_and_ride(d, zenity, make_clip("lock.mp4", 1), make_gpx("lock.gpx", 30));
        EXPECT_TRUE(start_layout_editing(d));
        ElementId id;
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == OverlayType::SpeedGauge && e.visible) id = e.id;
        EXPECT_TRUE(d.click("overlay_row." + id.to_string()));
        EXPECT_EQ(d.state().editor.selected_overlay, id);
        return id;
    }

    // Whether a drag of the overlay on the preview moved it; a later drag goes the other way, so
    // the overlay never runs into the frame's edge.
    bool drag_moves(Driver& d, const ElementId& id) {
        const auto before = overlay(d.state(), id).position;
        const float dx = (dragged_++ % 2 == 0) ? 80.0f : -80.0f;
        EXPECT_TRUE(drag_overlay(d, id, dx, 30));
        const auto after = overlay(d.state(), id).position;
        return after.x != before.x || after.y != before.y;
    }

    // The overlay's row menu opened with a right press on its row, and the list scrolled until the
    // whole menu shows.
    bool open_row_menu(Driver& d, const ElementId& id) {
        const auto row = placed(d, "overlay_row." + id.to_string());
        if (!row) return false;
        d.click(row->center(), ui::MouseButton::Right);
        return d.state().editor.expanded_overlay_entry == id && scroll_into_view(d, "overlay_menu.hide");
    }

    int dragged_ = 0;
};

TEST_F(OverlayLockJourney, ALockedOverlayKeepsItsPlaceUnderADragAndMovesOnceUnlocked) {
    JourneyDriver d(application());
    const ElementId id = editing_the_speed_gauge(d);
    ASSERT_FALSE(overlay(d.state(), id).locked);
    ASSERT_TRUE(drag_moves(d, id)) << "an unlocked overlay follows the drag";

    // The inspector's switch, taken back from the Edit menu.
    ASSERT_TRUE(d.click("Lock Position"));
    EXPECT_TRUE(overlay(d.state(), id).locked);
    EXPECT_EQ(shown_text(d, "edit.undo"), "Undo Toggle Lock");
    EXPECT_FALSE(drag_moves(d, id)) << "a locked overlay moved";
    EXPECT_EQ(d.state().editor.selected_overlay, id) << "a press on a locked overlay still selects it";
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Toggle Lock"));
    EXPECT_FALSE(overlay(d.state(), id).locked);
    EXPECT_TRUE(drag_moves(d, id));

    // The row's menu locks it and then offers to unlock it.
    ASSERT_TRUE(open_row_menu(d, id));
    ASSERT_TRUE(d.click("overlay_menu.lock"));
    EXPECT_TRUE(overlay(d.state(), id).locked);
    EXPECT_FALSE(drag_moves(d, id));
    if (!d.find("overlay_menu.lock")) {
        ASSERT_TRUE(open_row_menu(d, id));
    }
    ASSERT_TRUE(d.find("Unlock Position"));
    ASSERT_TRUE(d.click("overlay_menu.lock"));
    EXPECT_FALSE(overlay(d.state(), id).locked);
    EXPECT_TRUE(drag_moves(d, id));
}

TEST_F(OverlayLockJourney, TheInspectorAndTheRowMenuHideAnOverlay) {
    JourneyDriver d(application());
    const ElementId id = editing_the_speed_gauge(d);
    const auto count = [&] {
        std::size_t n = 0;
        for (const auto& e : analytics->events) n += e.name == "overlay_toggled";
        return n;
    };

    // The inspector's switch hides it and keeps it selected, so the same switch shows it again.
    ASSERT_TRUE(d.click("Visible"));
    EXPECT_FALSE(overlay(d.state(), id).visible);
    EXPECT_EQ(d.state().editor.selected_overlay, id);
    EXPECT_FALSE(d.find("overlay_row." + id.to_string())) << "the list shows visible overlays only";
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(analytics->events.back().properties.find("overlay_type")->as_string(), "SpeedGauge");
    EXPECT_FALSE(analytics->events.back().properties.find("visible")->as_bool());
    EXPECT_EQ(shown_text(d, "edit.undo"), "Undo Toggle Visibility");
    ASSERT_TRUE(d.click("Visible"));
    EXPECT_TRUE(overlay(d.state(), id).visible);
    EXPECT_TRUE(analytics->events.back().properties.find("visible")->as_bool());

    // The row's menu hides it and leaves nothing selected; Undo brings it back.
    ASSERT_TRUE(open_row_menu(d, id));
    ASSERT_TRUE(d.click("overlay_menu.hide"));
    EXPECT_FALSE(overlay(d.state(), id).visible);
    EXPECT_FALSE(d.state().editor.selected_overlay);
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Toggle Visibility"));
    EXPECT_TRUE(overlay(d.state(), id).visible);
    EXPECT_TRUE(d.find("overlay_row." + id.to_string()));
}

// Hidden from its row's menu, an overlay leaves the list (it shows switched-on overlays only) and
// the menu closes; Add Overlay of its kind shows the same overlay again rather than a copy.
TEST_F(OverlayLockJourney, AnOverlayHiddenFromItsRowComesBackFromAddOverlay) {
    JourneyDriver d(application());
    const ElementId id = editing_the_speed_gauge(d);
    const std::size_t elements = d.state().document.overlay.layout.elements.size();
    ASSERT_TRUE(open_row_menu(d, id));
    ASSERT_TRUE(d.click("overlay_menu.hide"));
    EXPECT_FALSE(overlay(d.state(), id).visible);
    EXPECT_FALSE(d.find("overlay_row." + id.to_string()));
    EXPECT_FALSE(d.state().editor.expanded_overlay_entry) << "the row's menu stays open after its choice";
    EXPECT_FALSE(d.find("overlay_menu.hide"));

    ASSERT_TRUE(add_from_drawer(d, "Speed Gauge"));
    EXPECT_TRUE(overlay(d.state(), id).visible);
    EXPECT_EQ(d.state().document.overlay.layout.elements.size(), elements) << "a copy was added instead";
    EXPECT_EQ(shown_text(d, "edit.undo"), "Undo Add Overlay");
    EXPECT_TRUE(d.find("overlay_row." + id.to_string()));
    EXPECT_FALSE(d.find("overlay_menu.hide")) << "the menu came back open with its row";
}

}  // namespace
}  // namespace corvanta::app
