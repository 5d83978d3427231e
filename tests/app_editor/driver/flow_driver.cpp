// The editor as a user sees it, with the file dialogs answered by the command line: at 1.5 s the
// clip is opened, at 3 s the ride is imported, at 4.5 s playback starts. With "export-running" as
// the third argument an export counts as running and New Project is asked for at 6 s; with
// "gpu-looks" a power gauge in the angular side gauge look and a speed trail join the layout once
// the ride is in; with "voxel-luxe" a speed gauge in the voxel-luxe look; with "instruments" an
// Apex power gauge, an anime heart-rate instrument, the 3D Digital splits and a voxel-luxe
// elevation graph; with "map" a Map overlay (tiles from MAPBOX_API_HOST); with "portrait-graphs"
// the project turned to 9:16 and the heart-rate, power and speed graphs and the training card
// added as the header's picker and the Add Overlay drawer's rows add them; with "seek-3s" the
// playhead is sent to 0:03 by the timecode field at 4.5 s instead of playing.
#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/app.h"
#include "app/player/mpv_player.h"
#include "app/player/player_disposal.h"
#include "app/project_io/apply_project.h"
#include "app/state/app_shell_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "common/editor_window.h"
#include "compositor/renders/canvas_registration.h"
#include "ui/window.h"

using namespace corvanta;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_flow_driver CLIP GPX\n");
        return 2;
    }
    const app::Path clip = argv[1], gpx = argv[2];
    const bool export_running = argc > 3 && std::string_view(argv[3]) == "export-running";
    const bool gpu_looks = argc > 3 && std::string_view(argv[3]) == "gpu-looks";
    const bool voxel_luxe = argc > 3 && std::string_view(argv[3]) == "voxel-luxe";
    const bool instruments = argc > 3 && std::string_view(argv[3]) == "instruments";
    const bool map = argc > 3 && std::string_view(argv[3]) == "map";
    const bool portrait_graphs = argc > 3 && std::string_view(argv[3]) == "portrait-graphs";
    const bool seek_3s = argc > 3 && std::string_view(argv[3]) == "seek-3s";
    compositor::renders::register_readout_renders();
    auto application = testing::editor_application();
    application.boot = [clip, gpx, export_running, gpu_looks, voxel_luxe, instruments, map, portrait_graphs, seek_3s] {
        auto state = app::state::defaults::build_initial_state(false);
        state.shell.show_legal_dialog = false;
        if (gpu_looks || voxel_luxe || instruments || map || portrait_graphs || seek_3s)
            state.editor.tour_manager.mark_completed("editor");  // keep the preview in sight
        if (export_running) {
            state.export_session.status = app::ExportRunStatus::Running{std::nullopt, 120, 600};
            state.editor.tour_manager.mark_completed("editor");  // the tour card would sit above the question
        }
        std::vector<app::Task> steps;
        steps.push_back(app::Task::after(1500ms, app::Message{app::Message::VideoFilesSelected{app::PathList{clip}}}));
        steps.push_back(app::Task::after(3000ms, app::Message{app::Message::TelemetryFileSelected{gpx}}));
        using P = app::PlaybackMessage;
        if (seek_3s)
            for (app::Message m : {app::Message{app::Message::Playback{P::StartTimecodeEdit{}}},
                                   app::Message{app::Message::Playback{P::TimecodeInputChanged{"0:03"}}},
                                   app::Message{app::Message::Playback{P::SubmitTimecode{}}}})
                steps.push_back(app::Task::after(4500ms, std::move(m)));
        else
            steps.push_back(app::Task::after(4500ms, app::Message{app::Message::Playback{P::TogglePlayback{}}}));
        if (export_running)
            steps.push_back(app::Task::after(6000ms, app::Message{app::Message::Project{app::ProjectMessage::NewProject{}}}));
        if (portrait_graphs) {
            using compositor::layout::OverlayType;
            steps.push_back(
                app::Task::after(3500ms, app::Message{app::Message::ChangeAspectRatio{project::AspectPreset::Portrait9x16}}));
            for (const auto kind :
                 {OverlayType::HeartRateGraph, OverlayType::PowerGraph, OverlayType::SpeedGraph, OverlayType::TrainingStress})
                steps.push_back(
                    app::Task::after(3800ms, app::Message{app::Message::Sidebar{app::SidebarMessage::AddOverlay{kind}}}));
        }
        return std::pair{std::move(state), app::Task::batch(std::move(steps))};
    };
    if (gpu_looks) {
        application.update = [added = false](app::AppState& state, app::Message message) mutable {
            auto task = app::update_dispatch(state, std::move(message));
            state.shell.show_legal_dialog = false;
            if (!added && state.overlay_canvas.current_sample) {
                namespace layout = compositor::layout;
                auto gauge = layout::OverlayElement::create(layout::OverlayType::Power);
                gauge.position = {0.04f, 0.12f};
                gauge.size = {0.12f, 0.6f};
                gauge.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
                auto trail = layout::OverlayElement::create(layout::OverlayType::SpeedTrail);
                trail.position = {0.3f, 0.55f};
                trail.size = {0.45f, 0.3f};
                auto& elements = state.document.overlay.layout.elements;
                elements.push_back(std::move(trail));
                elements.push_back(std::move(gauge));
                added = true;
            }
            return task;
        };
    }
    if (voxel_luxe) {
        application.update = [added = false](app::AppState& state, app::Message message) mutable {
            auto task = app::update_dispatch(state, std::move(message));
            state.shell.show_legal_dialog = false;
            if (!added && state.overlay_canvas.current_sample) {
                namespace layout = compositor::layout;
                auto speed = layout::OverlayElement::create(layout::OverlayType::SpeedGauge);
                speed.position = {0.55f, 0.62f};
                speed.size = {0.3f, 0.15f};
                speed.style_override = compositor::style::StyleOverride{compositor::style::SpeedometerStyle::VoxelLuxe};
                auto elevation = layout::OverlayElement::create(layout::OverlayType::Elevation);
                elevation.position = {0.08f, 0.62f};
                elevation.size = {0.22f, 0.15f};
                elevation.style_override = compositor::style::StyleOverride{compositor::style::MetricStyle::VoxelLuxe};
                auto& elements = state.document.overlay.layout.elements;
                elements.push_back(std::move(speed));
                elements.push_back(std::move(elevation));
                added = true;
            }
            return task;
        };
    }
    if (instruments) {
        application.update = [added = false](app::AppState& state, app::Message message) mutable {
            auto task = app::update_dispatch(state, std::move(message));
            state.shell.show_legal_dialog = false;
            if (!added && state.overlay_canvas.current_sample) {
                namespace layout = compositor::layout;
                namespace style = compositor::style;
                const auto place = [](layout::OverlayType kind, float x, float y, float w, float h) {
                    auto e = layout::OverlayElement::create(kind);
                    e.position = {x, y};
                    e.size = {w, h};
                    return e;
                };
                auto power = place(layout::OverlayType::Power, 0.03f, 0.06f, 0.16f, 0.28f);
                power.style_override = style::StyleOverride{style::MetricStyle::Apex};
                auto heart = place(layout::OverlayType::HeartRate, 0.24f, 0.06f, 0.24f, 0.28f);
                heart.style_override = style::StyleOverride{style::MetricStyle::Anime};
                auto splits = place(layout::OverlayType::Splits, 0.74f, 0.06f, 0.22f, 0.3f);
                splits.style_override = style::StyleOverride{style::SplitsStyle::ThreeDDigital};
                auto elevation = place(layout::OverlayType::ElevationGraph, 0.05f, 0.6f, 0.4f, 0.3f);
                elevation.style.elevation_graph_style = style::ElevationGraphStyle::VoxelLuxe;
                auto& elements = state.document.overlay.layout.elements;
                for (auto* e : {&power, &heart, &splits, &elevation}) elements.push_back(std::move(*e));
                added = true;
            }
            return task;
        };
    }
    if (portrait_graphs) {
        application.update = [](app::AppState& state, app::Message message) {
            auto task = app::update_dispatch(state, std::move(message));
            state.shell.show_legal_dialog = false;
            // Each added widget moved down the frame, as a user drags them apart.
            using compositor::layout::OverlayType;
            const std::pair<OverlayType, float> rows[] = {{OverlayType::HeartRateGraph, 0.3f},
                                                          {OverlayType::PowerGraph, 0.45f},
                                                          {OverlayType::SpeedGraph, 0.6f},
                                                          {OverlayType::TrainingStress, 0.75f}};
            for (auto& e : state.document.overlay.layout.elements)
                for (const auto& [kind, y] : rows)
                    if (e.overlay_type == kind && e.position.y == 0.5f) e.position.y = y;
            return task;
        };
    }
    if (seek_3s) {
        application.update = [](app::AppState& state, app::Message message) {
            auto task = app::update_dispatch(state, std::move(message));
            state.shell.show_legal_dialog = false;
            return task;
        };
    }
    if (map) {
        application.update = [added = false](app::AppState& state, app::Message message) mutable {
            auto task = app::update_dispatch(state, std::move(message));
            state.shell.show_legal_dialog = false;
            if (!added && state.overlay_canvas.current_sample) {
                namespace layout = compositor::layout;
                auto tiles = layout::OverlayElement::create(layout::OverlayType::TileMap);
                tiles.position = {0.6f, 0.1f};
                tiles.size = {0.3f, std::nullopt};
                state.document.overlay.layout.elements.push_back(std::move(tiles));
                added = true;
            }
            return task;
        };
    }
    const auto settings = testing::editor_window_settings("Untitled \u2014 Corvanta");
    const Status result = ui::run(std::move(application), settings);
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    return result ? 0 : 1;
}
