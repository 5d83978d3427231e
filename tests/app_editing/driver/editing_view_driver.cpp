// Opens a clip three times and a ride, then shows one editing view: the Add Overlay drawer of a
// Cycling project, the animation library with its thumbnails, or the timeline after a split, a
// group and a trim.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/project_io/player_disposal.h"
#include "app/state/defaults.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_registration.h"
#include "ui/window.h"

using namespace corvanta;
using namespace std::chrono_literals;

namespace {

app::Message timeline_message(app::TimelineMessage m) { return app::Message{app::Message::Timeline{std::move(m)}}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: editing_view_driver CLIP GPX drawer|library|timeline\n");
        return 2;
    }
    const app::Path clip = argv[1], gpx = argv[2];
    const std::string view = argv[3];
    compositor::renders::register_readout_renders();
    compositor::lottie::register_lottie_player();
    ui::Application<app::AppState, app::Message> application;
    application.boot = [clip, gpx, view] {
        auto state = app::state::defaults::build_initial_state(false);
        state.show_legal_dialog = false;
        state.tour_manager.mark_completed("editor");
        state.tour_manager.mark_completed("welcome");
        std::vector<app::Task> steps;
        steps.push_back(app::Task::after(500ms, app::Message{app::Message::VideoFilesSelected{app::PathList{clip, clip, clip}}}));
        steps.push_back(app::Task::after(1000ms, app::Message{app::Message::TelemetryFileSelected{gpx}}));
        if (view == "drawer") {
            steps.push_back(app::Task::after(1500ms, app::Message{app::Message::Sidebar{app::SidebarMessage::OpenAddOverlayDrawer{}}}));
        } else if (view == "library") {
            steps.push_back(app::Task::after(1500ms, app::Message{app::Message::OpenAnimationLibrary{}}));
            steps.push_back(app::Task::after(1700ms, app::Message{app::Message::SelectAnimationInLibrary{"confetti"}}));
        } else {
            steps.push_back(app::Task::after(1400ms, timeline_message(app::TimelineMessage::ScrubTo{4.0})));
            steps.push_back(app::Task::after(1450ms, timeline_message(app::TimelineMessage::ScrubEnded{4.0})));
            steps.push_back(app::Task::after(1500ms, timeline_message(app::TimelineMessage::SplitAtPlayhead{})));
            steps.push_back(app::Task::after(1600ms, timeline_message(app::TimelineMessage::ToggleClipSelection{2})));
            steps.push_back(app::Task::after(1650ms, timeline_message(app::TimelineMessage::SelectClipRange{3})));
            steps.push_back(app::Task::after(1700ms, timeline_message(app::TimelineMessage::CreateGroup{{}})));
            steps.push_back(app::Task::after(1800ms, timeline_message(app::TimelineMessage::SetExportRange{1.5, 9.0})));
            steps.push_back(app::Task::after(1850ms, timeline_message(app::TimelineMessage::FitZoom{})));
        }
        return std::pair{std::move(state), app::Task::batch(std::move(steps))};
    };
    application.update = app::update_dispatch;
    application.view = app::views::view_root;
    application.subscription = app::subscriptions::build_subscriptions;
    application.title = app::window_title;
    application.theme = app::app_theme;
    ui::AppSettings settings;
    settings.title = "Corvanta";
    settings.window_size = {1400, 900};
    settings.default_text_size = 16;
    const Status result = ui::run(std::move(application), settings);
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    return result ? 0 : 1;
}
