// The product-analytics events of the editor loop: sent with their own properties when analytics
// is on, never for work that did not happen, and nothing breaks with analytics off.
#include <algorithm>
#include <gtest/gtest.h>

#include "app/handlers/canvas_interaction.h"
#include "app/handlers/project.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/video_import.h"
#include "app/project_io/apply_project.h"
#include "app/project_io/document.h"
#include "app/state/export_session_state.h"
#include "app/state/project_lifecycle_state.h"
#include "common/import_ride.h"
#include "common/recording_analytics.h"
#include "editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using Events = ::corvanta::testing::RecordingAnalytics;
namespace project = handlers::project;

struct Recorded {
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    std::shared_ptr<Events> events = std::make_shared<Events>();
    AppState s = editor_state(opener);
    Recorded() {
        s.export_session.analytics = events;
        script_project_players(opener);
    }
    ~Recorded() { restore_project_players(); }

    std::size_t count(std::string_view name) const {
        const auto n = events->names();
        return static_cast<std::size_t>(std::count(n.begin(), n.end(), name));
    }
    // The properties of the last event of that name; fails the test without one.
    const json::Value& last(std::string_view name) const {
        for (auto it = events->events.rbegin(); it != events->events.rend(); ++it)
            if (it->name == name) return it->properties;
        ADD_FAILURE() << "no event " << name;
        static const json::Value none;
        return none;
    }
};

std::vector<std::string> keys(const json::Value& object) {
    std::vector<std::string> out;
    for (const auto& m : object.as_object()) out.push_back(m.key);
    return out;
}

TEST(ProductEvents, ImportsReportTheirBatchAndTheRidesChannels) {
    Recorded r;
    video_loading::handle_video_files_selected(r.s, PathList{test_home() / "broken.mp4"});
    EXPECT_EQ(r.count("video_imported"), 0u);  // nothing was added

    video_loading::handle_video_files_selected(
        r.s, PathList{make_clip("ev_a.mp4", 1), test_home() / "broken.mp4", make_clip("ev_b.mp4", 1)});
    EXPECT_EQ(r.count("video_imported"), 1u);
    EXPECT_EQ(r.last("video_imported").find("batch_size")->as_uint(), 3u);  // the failed file counts

    corvanta::testing::import_ride(r.s, write_text("ev_bad.gpx", "<gpx><trk>"));
    EXPECT_EQ(r.count("telemetry_imported"), 0u);
    corvanta::testing::import_ride(r.s, make_gpx("ev_ride.GPX", 30));
    const auto& ride = r.last("telemetry_imported");
    EXPECT_EQ(keys(ride), (std::vector<std::string>{"source", "has_power", "has_heart_rate"}));
    EXPECT_EQ(ride.find("source")->as_string(), "GPX");  // as written
    EXPECT_FALSE(ride.find("has_power")->as_bool());
    EXPECT_TRUE(ride.find("has_heart_rate")->as_bool());
}

TEST(ProductEvents, OverlayVisibilityNamesTheKindAndTheNewState) {
    struct Case {
        OverlayType kind;
        const char* name;
    };
    const Case cases[] = {{OverlayType::SpeedGauge, "SpeedGauge"},
                          {OverlayType::MiniMap, "MiniMap"},
                          {OverlayType::TimeInZones, "TimeInZones"},
                          {OverlayType::GForce, "GForce"}};
    for (const auto& c : cases) {
        Recorded r;
        auto& elements = r.s.document.overlay.layout.elements;
        elements.clear();
        elements.push_back(OverlayElement::create(c.kind));
        const bool was_visible = elements.back().visible;
        handlers::overlay::handle_canvas_message(r.s, CanvasMessage::ToggleOverlayVisibility{c.kind});
        ASSERT_EQ(r.count("overlay_toggled"), 1u) << c.name;
        const auto& p = r.last("overlay_toggled");
        EXPECT_EQ(p.find("overlay_type")->as_string(), c.name);
        EXPECT_EQ(p.find("visible")->as_bool(), !was_visible) << c.name;
    }
    Recorded none;
    none.s.document.overlay.layout.elements.clear();
    handlers::overlay::handle_canvas_message(none.s, CanvasMessage::ToggleOverlayVisibility{OverlayType::Compass});
    EXPECT_EQ(none.count("overlay_toggled"), 0u);  // no element of the kind: nothing toggled
}

TEST(ProductEvents, ProjectLifecycleAndClosing) {
    Recorded r;
    video_loading::handle_video_files_selected(r.s, PathList{make_clip("ev_life.mp4", 1)});
    const fs::path file = test_home() / "Events.cvproj";
    (void)finish_tasks(r.s, project_io::save_project_to_path(r.s, std::optional<Path>(file)));
    ASSERT_TRUE(fs::exists(file));

    project::load::new_project(r.s);
    EXPECT_EQ(r.count("project_created"), 1u);
    EXPECT_TRUE(r.last("project_created").as_object().empty());  // only the client's own properties

    (void)finish_tasks(r.s, project::load::load_project_from_path(r.s, write_text("ev_damaged.cvproj", "{ not json")));
    EXPECT_EQ(r.count("project_opened"), 0u);
    (void)finish_tasks(r.s, project::load::load_project_from_path(r.s, file));
    EXPECT_EQ(r.count("project_opened"), 1u);
    EXPECT_TRUE(r.last("project_opened").as_object().empty());

    // New Project over unsaved work, answered Don't Save, does not close the program.
    project_io::mark_document_unsaved(r.s);  // work no file holds
    (void)project::request_new_project(r.s);
    (void)project::unsaved_dialog_dont_save(r.s);
    EXPECT_EQ(r.count("app_closed"), 0u);

    // A failed save keeps the window open and sends nothing.
    (void)finish_tasks(r.s, project_io::save_project_to_path(r.s, std::optional<Path>(file)));
    project_io::mark_document_unsaved(r.s);  // work no file holds
    r.s.lifecycle.project_path = test_home() / "no_such_folder" / "x.cvproj";
    (void)project::handle_close_requested(r.s, 2);
    (void)finish_tasks(r.s, project::unsaved_dialog_save(r.s));
    EXPECT_EQ(r.count("app_closed"), 0u);

    // Save in the question for a project with a path closes with "saved" true.
    r.s.lifecycle.project_path = file;
    (void)project::handle_close_requested(r.s, 2);
    (void)finish_tasks(r.s, project::unsaved_dialog_save(r.s));
    ASSERT_EQ(r.count("app_closed"), 1u);
    EXPECT_EQ(keys(r.last("app_closed")), std::vector<std::string>{"saved"});
    EXPECT_TRUE(r.last("app_closed").find("saved")->as_bool());

    AppState quiet = editor_state();  // analytics off: the same flows run without a client
    project::load::new_project(quiet);
    (void)project::handle_close_requested(quiet, 1);
}

}  // namespace
}  // namespace corvanta::app
