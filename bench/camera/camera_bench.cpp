// Goals: one PointerMoved and one SteeringTick through the update function under 1 ms each, so
// steering at 60 Hz never queues; placing a Move on a clip with 50 Shots, snapshot included,
// under 5 ms.
#include <benchmark/benchmark.h>

#include "app/handlers/camera.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "edit_protocol/editor_bench_state.h"

namespace {

using namespace corvanta;
using C = app::CameraMessage;

// The first 12-minute clip of the benchmark state as a 360 clip with 50 Shots, 10 s apart.
app::AppState& busy_360_state() {
    static app::AppState& s = []() -> app::AppState& {
        app::AppState& st = bench::editor_bench_state();
        auto& clip = st.document.timeline.clips.front();
        clip.reframe = timeline::ClipReframe{"/r/VID_1_00_1.insv", {}, true, std::nullopt, {}};
        for (int i = 0; i < 50; ++i) {
            timeline::CameraShot shot;
            shot.name = "Shot " + std::to_string(i);
            shot.at = 5 + 10.0 * i;
            shot.hold = 2;
            shot.swing_in = shot.swing_out = 1;
            shot.view = {-90, 0, 0, 100, 0};
            clip.reframe->shots.push_back(shot);
        }
        st.document.active_clip = clip.id;
        st.editor.timeline_canvas.set_clips(st.document.timeline.clips);
        return st;
    }();
    return s;
}

void send(app::AppState& s, C m) { (void)app::update_dispatch(s, app::Message{app::Message::Camera{std::move(m)}}); }

void BM_PointerMovedAiming(benchmark::State& state) {
    app::AppState& s = busy_360_state();
    s.playback.state = app::PlaybackState::Paused;
    s.playhead_time = 255.5;  // inside Shot 25
    send(s, C::PointerPressed{500, 300, 1920, 1080});
    float x = 500;
    for (auto _ : state) {
        x += 1;
        send(s, C::PointerMoved{x, 300});
    }
    send(s, C::PointerReleased{});
}
BENCHMARK(BM_PointerMovedAiming)->Unit(benchmark::kMicrosecond);

void BM_SteeringTick(benchmark::State& state) {
    app::AppState& s = busy_360_state();
    auto restart = [&] {
        s.camera.steer_take.reset();
        s.playback.state = app::PlaybackState::Playing;
        s.playhead_time = 600;  // after the last Shot: over a minute of room
        send(s, C::PointerPressed{500, 300, 1920, 1080});
        send(s, C::PointerMoved{900, 320});
    };
    restart();
    std::size_t restarts = 0;
    for (auto _ : state) {
        s.playhead_time += 1.0 / 60.0;
        send(s, C::SteeringTick{});
        if (s.playhead_time > 640 || !s.camera.steer_take) {
            state.PauseTiming();
            ++restarts;
            restart();
            state.ResumeTiming();
        }
    }
    // Every tick recorded a sample: the take ran the whole time.
    state.counters["samples"] = s.camera.steer_take ? static_cast<double>(s.camera.steer_take->samples.size()) : 0;
    state.counters["restarts"] = static_cast<double>(restarts);
    s.camera.steer_take.reset();
    s.playback.state = app::PlaybackState::Paused;
}
BENCHMARK(BM_SteeringTick)->Unit(benchmark::kMicrosecond);

void BM_PlaceMoveOn50Shots(benchmark::State& state) {
    app::AppState& s = busy_360_state();
    s.playback.state = app::PlaybackState::Paused;
    const auto original = s.document.timeline.clips.front().reframe->shots;
    for (auto _ : state) {
        s.playhead_time = 255.5;  // replaces Shot 25: its snapshot, the new list and the lane
        send(s, C::ApplyMove{app::camera_moves::MoveKey::builtin(timeline::NamedMove::Glance)});
        state.PauseTiming();
        s.document.timeline.clips.front().reframe->shots = original;
        s.lifecycle.undo_manager.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaceMoveOn50Shots)->Unit(benchmark::kMillisecond);

}  // namespace
