// An overlay the user deleted stays deleted when the project is reopened and when its unsaved
// work is recovered after a crash: the default layout fills only a project without a layout.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/project_files/save_queue.h"
#include "app/project_io/apply_project.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/menu_driving.h"
#include "project/autosave.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Drives whole editors through clicks and menus: imports a clip and a ride, deletes one overlay
// with its sidebar button, then compares the layout after a reopen or a recovery with the one the
// deletion left. The fixture holds the scripted opener and the dialog answers those two journeys
// share, and empties the autosave folder before and after each test so that no journey meets
// another's leftovers. The last test needs no clicks and applies a project with an emptied layout
// straight to an editor state.
class DeletedOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        opener->duration = 30;
        // Paired with restore_project_players in TearDown, which gtest also runs when a test body
        // stops at a failed ASSERT.
        script_project_players(opener);
        fs::remove_all(*corvanta::project::autosave_folder());
        // Both answers must be in place before import_clip_and_ride clicks, as those clicks open
        // the dialogs.
        zenity.answer_video(make_clip("overlays.mp4", 1));
        zenity.answer_telemetry(make_gpx("overlays.gpx", 60));
    }
    void TearDown() override {
        restore_project_players();
        fs::remove_all(*corvanta::project::autosave_folder());
    }

    // An editor as the program starts it, given a clip and a ride through the file dialogs.
    void import_clip_and_ride(Driver& d) {
        ASSERT_TRUE(d.click("Open Video"));
        // Waits for the clip as well as the screen, because the ride is imported onto a timeline
        // that must already hold it.
        ASSERT_TRUE(
            run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

bool has_element(const AppState& s, const ElementId& id) {
    const auto& elements = s.document.overlay.layout.elements;
    return std::any_of(elements.begin(), elements.end(), [&](const auto& e) { return e.id == id; });
}

std::size_t of_kind(const AppState& s, compositor::layout::OverlayType kind) {
    const auto& elements = s.document.overlay.layout.elements;
    return static_cast<std::size_t>(
        std::count_if(elements.begin(), elements.end(), [&](const auto& e) { return e.overlay_type == kind; }));
}

// Deletes the first overlay of the Overlays tab's list with its trash button; its id.
std::optional<ElementId> delete_first_listed_overlay(Driver& d) {
    if (!d.click("rail_Overlays")) return std::nullopt;
    ui::Node* button = nullptr;
    std::optional<ElementId> id;
    // The !button guard keeps a later match from replacing the first, even if the walk goes on
    // after the visitor returns false.
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (button || n.kind != ui::Kind::Button || !n.on_press) return !button;
        // The pointer form of any_cast gives null for a press that carries another type, where the
        // reference form would throw.
        if (const auto* m = std::any_cast<Message>(&*n.on_press))
            if (const auto* w = get_if<Message::Sidebar>(m))
                if (const auto* r = get_if<SidebarMessage::RemoveOverlay>(&w->message)) {
                    // The id is read from the message this button sends, so it names the overlay
                    // the click removes whatever the order of the list.
                    button = &n;
                    id = r->id;
                }
        return !button;
    });
    if (!button) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), button->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    d.click(chain.back().rect.center());
    return id;
}

TEST_F(DeletedOverlays, StayDeletedAfterReopen) {
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    import_clip_and_ride(d);
    const auto deleted = delete_first_listed_overlay(d);
    ASSERT_TRUE(deleted);
    ASSERT_FALSE(has_element(d.state(), *deleted));
    // Counted after the deletion: a reopen that refills the default layout or loses another
    // overlay changes the number.
    const auto saved_elements = d.state().document.overlay.layout.elements.size();

    save_as_and_reopen(d, zenity, test_home() / "Deleted Overlay.cvproj");
    EXPECT_FALSE(has_element(d.state(), *deleted));
    EXPECT_EQ(d.state().document.overlay.layout.elements.size(), saved_elements);
}

TEST_F(DeletedOverlays, StayDeletedInRecoveredWork) {
    // Declared outside the block because both values must outlive the first editor.
    std::optional<ElementId> deleted;
    std::size_t elements = 0;
    {
        JourneyDriver d(menu_application(opener, [](AppState&) {}));
        import_clip_and_ride(d);
        deleted = delete_first_listed_overlay(d);
        ASSERT_TRUE(deleted);
        elements = d.state().document.overlay.layout.elements.size();
        d.advance(31s, 500ms);  // the autosave timer
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.lifecycle.last_autosave.has_value(); }));
        // The autosave must also have left the queue before the block destroys this editor. The
        // queue is asked by the state's address, so the check has to run on the driver's own
        // state.
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !project_io::save_queue().busy_for(&s); }));
    }  // gone without a clean quit

    JourneyStart next;
    next.crashed = true;
    JourneyDriver d(journey_editor(opener, next));
    ASSERT_TRUE(d.click("Recover Unsaved Work"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Editor; }, 5s));
    EXPECT_FALSE(has_element(d.state(), *deleted));
    EXPECT_EQ(d.state().document.overlay.layout.elements.size(), elements);
}

// A project saved without any layout still opens with the default one.
TEST_F(DeletedOverlays, AProjectWithoutLayoutGetsTheDefault) {
    AppState s = editor_state(opener);
    auto project = project::Project::create();
    // Emptied explicitly, so the test does not depend on what create() puts in the layout.
    project.overlay.layout.elements.clear();
    project_io::apply_project(s, std::move(project));
    // The total below would also match with one kind doubled and another absent; this pins the
    // speed gauge at exactly one.
    EXPECT_EQ(of_kind(s, compositor::layout::OverlayType::SpeedGauge), 1u);
    EXPECT_EQ(s.document.overlay.layout.elements.size(), compositor::layout::kOverlayTypeCount);
}

}  // namespace
}  // namespace corvanta::app
