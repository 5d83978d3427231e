// Opens a clip three times and a ride, then shows one editing view: the Add Overlay drawer of a
// Cycling project, the animation library with its thumbnails, or the timeline after a split, a
// group and a trim. "camera" opens the clip once and treats it as a 360 recording with a made-up
// rig, then adds a Shot, a Move and a steering take. "stitch" opens a real two-lens recording once (its calibration from the
// meta.json beside it) and shows the stitched preview looking ahead; "stitch-left" adds a Left Shot
// and stops inside its hold. "clip-inspector" selects the second clip; "menu" opens the timeline's
// context menu of the second clip.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/player/player_disposal.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "common/editor_window.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_registration.h"
#include "panoweld/rig/rig.h"
#include "timeline/reframe_setup.h"
#include "ui/window.h"

using namespace corvanta;
using namespace std::chrono_literals;

namespace {

app::Message timeline_message(app::TimelineMessage m) { return app::Message{app::Message::Timeline{std::move(m)}}; }
app::Message camera_message(app::CameraMessage m) { return app::Message{app::Message::Camera{std::move(m)}}; }

// Add Shot at 1 s, a Glance Move at 8 s, then a steering take from 13 s while the clip plays.
void camera_steps(std::vector<app::Task>& steps) {
    using C = app::CameraMessage;
    auto at = [&](int ms, app::Message m) { steps.push_back(app::Task::after(std::chrono::milliseconds(ms), std::move(m))); };
    at(1500, timeline_message(
                 app::TimelineMessage::ShotMenu{app::ShotMenuMessage::AddPresetShot{timeline::ShotPresetKind::Left, 1.0}}));
    at(1600, timeline_message(app::TimelineMessage::ScrubTo{8.0}));
    at(1650, timeline_message(app::TimelineMessage::ScrubEnded{8.0}));
    at(1700, camera_message(C::ApplyMove{app::camera_moves::MoveKey::builtin(timeline::NamedMove::Glance)}));
    at(1800, timeline_message(app::TimelineMessage::ScrubTo{13.0}));
    at(1850, timeline_message(app::TimelineMessage::ScrubEnded{13.0}));
    at(1900, app::Message{app::Message::Playback{app::PlaybackMessage::TogglePlayback{}}});
    at(2000, camera_message(C::PointerPressed{400, 300, 800, 450}));
    for (int i = 1; i <= 12; ++i) at(2000 + 100 * i, camera_message(C::PointerMoved{400.0f + 25.0f * i, 300.0f + 3.0f * i}));
    at(3400, camera_message(C::PointerReleased{}));
    at(3500, app::Message{app::Message::Playback{app::PlaybackMessage::TogglePlayback{}}});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(
            stderr,
            "usage: editing_view_driver CLIP GPX drawer|library|timeline|camera|stitch|stitch-left|clip-inspector|menu\n");
        return 2;
    }
    const app::Path clip = argv[1], gpx = argv[2];
    const std::string view = argv[3];
    compositor::renders::register_readout_renders();
    compositor::lottie::register_lottie_player();
    const bool stitch = view == "stitch" || view == "stitch-left";
    // No real 360 recording: a made-up rig with a GPS time and motion data.
    if (!stitch)
        app::reframe::set_rig_loader([](const app::Path&) -> app::Recording360Outcome {
            panoweld::rig::Rig rig;
            rig.meta.first_gps_timestamp = 1717236900000;
            rig.has_motion = true;
            return std::make_shared<const panoweld::rig::Rig>(std::move(rig));
        });
    auto application = testing::editor_application();
    application.boot = [clip, gpx, view, stitch] {
        auto state = app::state::defaults::build_initial_state(false);
        state.shell.show_legal_dialog = false;
        state.preferences.legal.accepted = true;
        state.preferences.legal.accepted_version = std::string(app::kLegalVersion);
        state.editor.tour_manager.mark_completed("editor");
        state.editor.tour_manager.mark_completed("welcome");
        std::vector<app::Task> steps;
        const app::PathList clips = view == "camera" || stitch ? app::PathList{clip} : app::PathList{clip, clip, clip};
        steps.push_back(app::Task::after(500ms, app::Message{app::Message::VideoFilesSelected{clips}}));
        steps.push_back(app::Task::after(1000ms, app::Message{app::Message::TelemetryFileSelected{gpx}}));
        if (view == "drawer") {
            steps.push_back(
                app::Task::after(1500ms, app::Message{app::Message::Sidebar{app::SidebarMessage::OpenAddOverlayDrawer{}}}));
        } else if (view == "library") {
            steps.push_back(app::Task::after(1500ms, app::Message{app::Message::OpenAnimationLibrary{}}));
            steps.push_back(app::Task::after(1700ms, app::Message{app::Message::SelectAnimationInLibrary{"confetti"}}));
        } else if (view == "camera") {
            camera_steps(steps);
        } else if (view == "clip-inspector") {
            steps.push_back(app::Task::after(2500ms, timeline_message(app::TimelineMessage::SelectClip{2})));
        } else if (view == "menu") {
            // The widget's own clip menu for the second clip, opened where a right press would.
            steps.push_back(app::Task::after(2500ms, timeline_message(app::TimelineMessage::ShowContextMenu{{}, 420, 48})));
        } else if (view == "stitch-left") {
            steps.push_back(
                app::Task::after(2500ms, timeline_message(app::TimelineMessage::ShotMenu{
                                             app::ShotMenuMessage::AddPresetShot{timeline::ShotPresetKind::Left, 1.0}})));
            steps.push_back(app::Task::after(2600ms, timeline_message(app::TimelineMessage::ScrubTo{3.5})));
            steps.push_back(app::Task::after(2650ms, timeline_message(app::TimelineMessage::ScrubEnded{3.5})));
        } else if (stitch) {
            // The recording as it opens, looking ahead.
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
    if (view == "menu") {
        application.update = [](app::AppState& state, app::Message message) {
            if (auto* t = get_if<app::Message::Timeline>(&message))
                if (auto* menu = get_if<app::TimelineMessage::ShowContextMenu>(&t->message);
                    menu && menu->entries.empty() && state.document.timeline.clips.size() >= 2)
                    menu->entries = state.editor.timeline_canvas.clip_menu(state.document.timeline.clips[1].id);
            return app::update_dispatch(state, std::move(message));
        };
    }
    if (view == "camera") {
        application.update = [](app::AppState& state, app::Message message) {
            const bool import = holds<app::Message::VideoFilesSelected>(message);
            auto task = app::update_dispatch(state, std::move(message));
            if (import && !state.document.timeline.clips.empty() && !state.document.timeline.clips.front().reframe) {
                auto& clip = state.document.timeline.clips.front();
                timeline::reframe::prepare_360_clip(state.document.timeline.clips, clip.id,
                                                    clip.path.parent_path() / "VID_20240601_101500_00_007.insv",
                                                    app::reframe::same_recording);
                state.editor.timeline_canvas.set_clips(state.document.timeline.clips);
            }
            return task;
        };
    }
    const auto settings = testing::editor_window_settings("Corvanta");
    const Status result = ui::run(std::move(application), settings);
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    return result ? 0 : 1;
}
