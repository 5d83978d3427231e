// Editing on the preview canvas at 1920 x 1080, one thread: the interaction layer with a selected
// element, guides and ten animation clips with chrome; an unchanged playback batch; pointer moves
// with the layers they redraw counted; the rider board with eight riders and the stat card.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

#include "compositor/canvas/canvas_layers.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/widgets/rider_widgets.h"

namespace {

using namespace corvanta::compositor;
using corvanta::telemetry::TelemetryPoint;

// Canvas, layer target and pointer bounds all use this size, so pointer positions and pixels agree
// at scale 1.
constexpr std::uint32_t kW = 1920, kH = 1080;

// A one-layer animation: a red square moving across over 60 frames.
constexpr const char* kAnimation =
    R"({"v":"5.5.2","fr":30,"ip":0,"op":60,"w":100,"h":100,"nm":"b","ddd":0,"assets":[],"layers":[{"ddd":0,"ind":1,)"
    R"("ty":4,"nm":"s","sr":1,"ip":0,"op":60,"st":0,"ao":0,"bm":0,"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},)"
    R"("a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},"p":{"a":1,"k":[{"t":0,"s":[20,50,0],"e":[80,50,0],)"
    R"("i":{"x":1,"y":1},"o":{"x":0,"y":0}},{"t":59,"s":[80,50,0]}]}},"shapes":[{"ty":"rc","d":1,"nm":"r",)"
    R"("s":{"a":0,"k":[30,30]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":4}},{"ty":"fl","nm":"f","c":{"a":0,"k":[1,0,0,1]},)"
    R"("o":{"a":0,"k":100},"r":1}]}]})";

// The scene the canvas benchmarks start from: both edit modes on, ten animation clips, the first
// element selected and being dragged, and two snap guides. target points into pixels, so pixels
// must be declared first, and a copy of the struct would still draw into the original's buffer.
struct Editing {
    overlay::OverlayCanvas canvas{layout::overlay_layout::cycling_default_layout()};
    // Four bytes per pixel make 8,294,400 bytes, with rows of 7,680 bytes; size_t{kW} lifts the
    // product out of 32-bit arithmetic.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t{kW} * kH * 4);
    overlay::LayerTarget target{pixels.data(), kW, kH, kW * 4, 1.0f, float(kW), float(kH)};
    overlay::CanvasInteractionState interaction;

    Editing() {
        // Registration comes before anything is drawn. It runs again for every Editing, so these
        // three calls must bear being repeated within one process.
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
        lottie::register_lottie_player();
        canvas.set_video_dimensions(kW, kH);
        canvas.overlay_edit_mode = true;
        canvas.animation_edit_mode = true;
        (void)canvas.load_lottie_animation("square", kAnimation, 1024, 1024);
        corvanta::project::AnimationTrack track;
        track.id = 1;
        track.name = "Stickers";
        track.color = {0.3f, 0.6f, 0.9f};
        // The clips sit side by side from x = 0.08 to 0.89 and all run from 0 to 30 s, so at the
        // starting time of 1.0 all ten are showing. They share the one animation loaded as
        // "square"; the name must match the one given to the load call.
        for (std::uint64_t i = 0; i < 10; ++i) {
            corvanta::project::AnimationClip clip;
            clip.id = 100 + i;
            clip.animation_id = "square";
            clip.start_time = 0;
            clip.duration = 30;
            clip.position = {0.08f + 0.09f * static_cast<float>(i), 0.5f};
            clip.size = 0.08f;
            clip.speed = 1;
            clip.opacity = 1;
            track.clips.push_back(clip);
        }
        canvas.set_animation_tracks(std::vector{track});
        // Selection and drag name the same element, as they do when a user has just picked it up.
        canvas.set_selected_overlay(canvas.layout.elements.front().id);
        interaction.dragging = overlay::ElementDrag{canvas.layout.elements.front().id, {}, {}};
        interaction.snap_guide_x = 0.5f;
        interaction.snap_guide_y = 0.25f;
    }
};

// While a drag is edited the playhead stands still: the clips' frames come from the cache.
void BM_InteractionLayerWithClipsAndGuides(benchmark::State& state) {
    // Built outside the loop, so registering, parsing the animation and allocating the pixels are
    // not timed.
    Editing e;
    e.canvas.current_time = 1.0;
    for (auto _ : state) benchmark::DoNotOptimize(overlay::draw_interaction_layer(e.canvas, e.interaction, e.target));
}
// At least two seconds of measuring steadies the average of a redraw that takes milliseconds.
BENCHMARK(BM_InteractionLayerWithClipsAndGuides)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same while playing: one new 1024 x 1024 frame of the animation per redraw.
void BM_InteractionLayerPlaying(benchmark::State& state) {
    Editing e;
    double t = 1.0;
    for (auto _ : state) {
        e.canvas.current_time = t;
        // One thirtieth of a second is one frame of the 30 fps animation at speed 1, so successive
        // redraws ask for successive frames.
        t += 1.0 / 30.0;
        benchmark::DoNotOptimize(overlay::draw_interaction_layer(e.canvas, e.interaction, e.target));
    }
}
BENCHMARK(BM_InteractionLayerPlaying)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Returns equal values at every call. BM_BatchUpdateUnchanged depends on that: its second batch
// has to count as no change.
overlay::PlaybackBatch batch() {
    overlay::PlaybackBatch b;
    TelemetryPoint p;
    p.speed_mps = 9.5;
    p.heart_rate_bpm = 140;
    p.power_w = 230;
    b.sample = p;
    b.heading = 120.0;
    b.ride_progress = 0.4f;
    b.telemetry_time = 100.0;
    b.segment_frame = overlay::SegmentFrame{{}, 100.0};
    return b;
}

// One update and one draw fill the run cache, then the same batch is applied over and over. The
// time is that of finding out that nothing changed.
void BM_BatchUpdateUnchanged(benchmark::State& state) {
    Editing e;
    e.canvas.batch_update_playback(batch());
    (void)overlay::draw_run_layer(e.canvas, {0, e.canvas.layout.elements.size()}, e.interaction, e.target);
    const overlay::PlaybackBatch same = batch();
    for (auto _ : state) e.canvas.batch_update_playback(same);
    // Reads 1 if the cache drawn before the loop is still there after it. A 0 means that an equal
    // batch cleared it, and the time then belongs to a different path.
    state.counters["caches_kept"] = e.canvas.caches.run_cache(0, e.canvas.layout.elements.size()).filled() ? 1 : 0;
}
BENCHMARK(BM_BatchUpdateUnchanged)->Unit(benchmark::kMicrosecond);

// 100 pointer moves over the canvas, each followed by the redraw of the run layer and the
// interaction layer as the editor applies them; counts how often each was drawn afresh (the first
// move of a drag lifts the element out of the run, which is then drawn once more).
void pointer_moves(benchmark::State& state, bool drag) {
    // The fixture's own drag and guides are dropped, and every iteration uses a new interaction
    // state, so hovering really starts without a drag.
    Editing e;
    e.interaction = {};
    // gauge refers into the layout and shows whatever position the element has now; gauge_start is
    // a copy that keeps the first one.
    const auto& gauge = e.canvas.layout.elements.front();
    const auto gauge_start = gauge.position;
    const drawing::RectF bounds{0, 0, float(kW), float(kH)};
    std::int64_t run_drawn = 0, interaction_drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A drag carries the element up to 300 pixels to the right. Putting it back, off the
        // clock, gives every iteration the same path and a rectangle computed from the same place.
        e.canvas.layout_mut().elements.front().position = gauge_start;
        const auto r = e.canvas.element_rect(gauge, kW, kH, e.canvas.video_aspect_or_default());
        state.ResumeTiming();
        overlay::CanvasInteractionState st;
        drawing::PointF p{r.x + r.w / 2, r.y + r.h / 2};
        // The press lands in the middle of the element and starts the drag; without it the same
        // moves are plain hovering.
        if (drag) (void)e.canvas.handle_canvas_event(st, overlay::canvas_input::LeftPressed{}, bounds, p);
        for (int i = 0; i < 100; ++i) {
            p.x += 3;
            const auto action = e.canvas.handle_canvas_event(st, overlay::canvas_input::PointerMoved{}, bounds, p);
            // What the editor does with a move message: store the position and clear the caches.
            if (action && action->message)
                if (const auto* m = std::get_if<overlay::canvas_messages::MoveOverlay>(&*action->message))
                    (void)e.canvas.move_overlay_during_drag(m->id, m->x, m->y);
            // The range takes in all elements, so the layout is drawn as a single run.
            const auto size = e.canvas.layout.elements.size();
            // The comparison adds 1 for a layer drawn afresh and 0 for any other result.
            run_drawn += overlay::draw_run_layer(e.canvas, {0, size}, st, e.target) == overlay::LayerResult::Drawn;
            interaction_drawn += overlay::draw_interaction_layer(e.canvas, st, e.target) == overlay::LayerResult::Drawn;
        }
        if (drag) {
            (void)e.canvas.handle_canvas_event(st, overlay::canvas_input::LeftReleased{}, bounds, p);
            // Ends the lift as well as the drag, so the next iteration again begins with the
            // element inside the run.
            e.canvas.drop_lifted_overlay();
        }
    }
    // Each iteration makes 100 moves, so dividing by the iterations gives draws per 100 moves: 6
    // draws over 3 iterations are reported as 2.
    state.counters["run_layer_drawn_per_100"] = benchmark::Counter(double(run_drawn) / double(state.iterations()));
    state.counters["interaction_drawn_per_100"] = benchmark::Counter(double(interaction_drawn) / double(state.iterations()));
}
void BM_HoverOver100Moves(benchmark::State& state) { pointer_moves(state, false); }
void BM_DragOver100Moves(benchmark::State& state) { pointer_moves(state, true); }
// The count is fixed at 3, as one iteration already holds 100 moves and their redraws.
BENCHMARK(BM_HoverOver100Moves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DragOver100Moves)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every rider gets different numbers, so no two rows show the same text: the eighth has 270 W, 137
// bpm and 92 rpm. Red grows by 0.1 per rider and reaches 1.0 at the ninth, so more riders need
// another colour rule.
std::vector<drawing::RiderBoardRow> riders(int n) {
    std::vector<drawing::RiderBoardRow> rows;
    for (int i = 0; i < n; ++i) {
        TelemetryPoint p;
        p.speed_mps = 9.0 + i * 0.3;
        p.power_w = static_cast<std::uint16_t>(200 + 10 * i);
        p.heart_rate_bpm = static_cast<std::uint8_t>(130 + i);
        p.cadence_rpm = static_cast<std::uint8_t>(85 + i);
        rows.push_back({p, "Rider number " + std::to_string(i + 1), 68.0f + i, {0.2f + 0.1f * i, 0.5f, 0.8f, 1.0f}});
    }
    return rows;
}

// Rows and settings are prepared once. The frame is not cleared in between, so each board is drawn
// over the last and only the drawing is timed.
void BM_RiderBoardEightRiders(benchmark::State& state) {
    auto frame = drawing::ExportFrame::create(kW, kH);
    const auto rows = riders(8);
    const drawing::StatColumnSettings settings{drawing::parse_stat_columns({}), false, 0};
    for (auto _ : state) drawing::rider_board::draw_rider_board(*frame, {100, 100, 700, 420}, rows, settings, 1.0f);
}
BENCHMARK(BM_RiderBoardEightRiders)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The card takes two rows, so riders must be asked for at least two.
void BM_StatCard(benchmark::State& state) {
    auto frame = drawing::ExportFrame::create(kW, kH);
    const auto rows = riders(2);
    const drawing::StatColumnSettings settings{drawing::parse_stat_columns({}), false, 0};
    for (auto _ : state) drawing::draw_stat_card(*frame, {100, 100, 480, 300}, rows[0], rows[1], settings, 1.0f);
}
BENCHMARK(BM_StatCard)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
