// An overlay the user deleted stays deleted when the project is reopened and when its unsaved
// work is recovered after a crash: the default layout fills only a project without a layout.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/apply_project.h"
#include "app/state/defaults.h"
#include "common/editor_window.h"
#include "editor_fixtures.h"
#include "preferences/preferences_file.h"
#include "project/autosave.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;
using Driver = ui::testing::AppDriver<AppState, Message>;

class DeletedOverlays : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();

    void SetUp() override {
        opener->duration = 30;
        script_project_players(opener);
        fs::remove_all(*corvanta::project::autosave_folder());
    }
    void TearDown() override { restore_project_players(); }

    // An editor holding a clip and a ride, not saved yet.
    ui::Application<AppState, Message> editing() {
        auto app = corvanta::testing::editor_application();
        app.boot = [o = opener] {
            AppState s = editor_state(o);
            s.show_legal_dialog = false;
            s.tour_manager.mark_completed("editor");
            video_loading::handle_video_files_selected(s, PathList{make_clip("overlays.mp4", 1)});
            handlers::telemetry::load::import_telemetry_file(s, make_gpx("overlays.gpx", 60));
            return std::pair{std::move(s), Task::none()};
        };
        return app;
    }

    // The next start after a crash, as the program boots it.
    ui::Application<AppState, Message> started_after_crash() {
        auto app = corvanta::testing::editor_application();
        app.boot = [o = opener] {
            AppState s = editor_state(o);
            auto prefs = preferences::load_preferences();
            AppState booted =
                state::defaults::build_initial_state_from(prefs ? std::move(*prefs) : preferences::AppPreferences{}, true);
            booted.open_player = s.open_player;
            booted.show_legal_dialog = false;
            booted.tour_manager.mark_completed("editor");
            booted.tour_manager.mark_completed("welcome");
            handlers::project::refresh_recent_existence(booted);
            return std::pair{std::move(booted), Task::none()};
        };
        return app;
    }
};

bool has_element(const AppState& s, const ElementId& id) {
    const auto& elements = s.overlay_canvas.layout.elements;
    return std::any_of(elements.begin(), elements.end(), [&](const auto& e) { return e.id == id; });
}

std::size_t of_kind(const AppState& s, compositor::layout::OverlayType kind) {
    const auto& elements = s.overlay_canvas.layout.elements;
    return static_cast<std::size_t>(std::count_if(elements.begin(), elements.end(), [&](const auto& e) { return e.overlay_type == kind; }));
}

// Deletes the first overlay of the Overlays tab's list with its trash button; its id.
std::optional<ElementId> delete_first_listed_overlay(Driver& d) {
    if (!d.click("rail_Overlays")) return std::nullopt;
    ui::Node* button = nullptr;
    std::optional<ElementId> id;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (button || n.kind != ui::Kind::Button || !n.on_press) return !button;
        if (const auto* m = std::any_cast<Message>(&*n.on_press))
            if (const auto* w = m->get_if<Message::Sidebar>())
                if (const auto* r = get_if<SidebarMessage::RemoveOverlay>(&w->message)) {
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
    Driver d(editing(), {1400, 900});
    const auto deleted = delete_first_listed_overlay(d);
    ASSERT_TRUE(deleted);
    ASSERT_FALSE(has_element(d.state(), *deleted));
    const auto saved_elements = d.state().overlay_canvas.layout.elements.size();

    const fs::path file = test_home() / "Deleted Overlay.cvproj";
    d.send(Message::Project{ProjectMessage::SaveAsPathSelected{file}});  // the save dialog's answer
    while (d.state().has_unsaved_changes && d.settle()) {}  // written on a worker
    ASSERT_TRUE(fs::exists(file));
    d.send(Message::Project{ProjectMessage::NewProject{}});
    ASSERT_TRUE(d.click("Deleted Overlay"));
    ASSERT_EQ(d.state().screen, Screen::Editor);
    EXPECT_FALSE(has_element(d.state(), *deleted));
    EXPECT_EQ(d.state().overlay_canvas.layout.elements.size(), saved_elements);
}

TEST_F(DeletedOverlays, StayDeletedInRecoveredWork) {
    std::optional<ElementId> deleted;
    std::size_t elements = 0;
    {
        Driver d(editing(), {1400, 900});
        deleted = delete_first_listed_overlay(d);
        ASSERT_TRUE(deleted);
        elements = d.state().overlay_canvas.layout.elements.size();
        d.advance(31s, 500ms);  // the autosave timer
        while (!d.state().last_autosave && d.settle()) {}  // written on a worker
        ASSERT_TRUE(d.state().last_autosave);
    }  // gone without a clean quit

    Driver d(started_after_crash(), {1400, 900});
    ASSERT_TRUE(d.click("Recover Unsaved Work"));
    ASSERT_EQ(d.state().screen, Screen::Editor);
    EXPECT_FALSE(has_element(d.state(), *deleted));
    EXPECT_EQ(d.state().overlay_canvas.layout.elements.size(), elements);
}

// A project saved without any layout still opens with the default one.
TEST_F(DeletedOverlays, AProjectWithoutLayoutGetsTheDefault) {
    AppState s = editor_state(opener);
    auto project = project::Project::create();
    project.overlay.layout.elements.clear();
    project_io::apply_project(s, std::move(project));
    EXPECT_EQ(of_kind(s, compositor::layout::OverlayType::SpeedGauge), 1u);
    EXPECT_EQ(s.overlay_canvas.layout.elements.size(), compositor::layout::kOverlayTypeCount);
}

}  // namespace
}  // namespace corvanta::app
