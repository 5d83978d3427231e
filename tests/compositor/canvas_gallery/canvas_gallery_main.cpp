// The overlay canvas layers over a still picture: the Cycling Default with two riders and a stat
// card, one animation clip, and the speed gauge dragged right with its guide showing.
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <sstream>

#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "ui/overlay_canvas/canvas_layer_programs.h"
#include "ui/window.h"

namespace {

using namespace corvanta;
namespace overlay = compositor::overlay;
namespace drawing = compositor::drawing;

// The drag below is computed in this space. The video dimensions and the window size repeat the
// same numbers as literals, so change them together.
constexpr float kW = 1920, kH = 1080;

// A dusk sky over a grey road: the still frame under the overlays.
class StillFrame final : public ui::CanvasProgram {
public:
    void draw(const std::any&, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point>,
              const ui::Theme&) const override {
        // Wraps the canvas's own buffer instead of creating a frame, so the fills land directly in
        // the memory being drawn. When the wrap is refused, the buffer is left as it was.
        auto f = drawing::PreviewFrame::wrap(frame.pixels, frame.width, frame.height, frame.stride);
        if (!f) return;
        // The paths below use the units of bounds while the buffer is in device pixels. With a
        // scale of 2, a width of 960 has to cover 1920 pixels.
        f->set_device_scale(frame.scale);
        const float w = bounds.width, h = bounds.height;
        // At a height of 1080 each of the 40 bands is 16.2 units tall, plus 1 of overlap so that
        // no seam shows between neighbours. The last band therefore ends at 649, one unit past the
        // horizon at 648, and the road's fill has to come afterwards to cover it.
        for (int i = 0; i < 40; ++i) {
            const float t = i / 40.0f;
            f->fill(drawing::rect_path(0, t * 0.6f * h, w, 0.6f * h / 40 + 1),
                    {0.25f + 0.5f * t, 0.35f + 0.2f * t, 0.6f - 0.2f * t, 1});
        }
        f->fill(drawing::rect_path(0, 0.6f * h, w, 0.4f * h), {0.22f, 0.23f, 0.25f, 1});
        // The lane narrows towards the horizon: 40 % of the width at the bottom edge, 6 % at the
        // top, which is 768 and 115.2 units at a width of 1920.
        f->fill(drawing::PathBuilder()
                    .move_to({0.47f * w, 0.6f * h})
                    .line_to({0.53f * w, 0.6f * h})
                    .line_to({0.7f * w, h})
                    .line_to({0.3f * w, h})
                    .close()
                    .build(),
                {0.32f, 0.33f, 0.35f, 1});
        (void)f->pixels();
    }
};

// The interaction layer starting with the gesture the gallery set up.
class DraggingLayer final : public ui::CanvasProgram {
public:
    DraggingLayer(const overlay::OverlayCanvas& canvas, overlay::CanvasInteractionState state)
        : layer_(canvas), state_(std::move(state)) {}
    // Hands out a copy, so the prepared gesture in state_ stays intact for a further call. The
    // std::any holds a CanvasInteractionState, and draw passes its state to layer_ without looking
    // inside.
    std::any create_state() const override { return state_; }
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override {
        layer_.draw(state, frame, bounds, cursor, theme);
    }

private:
    ui::overlay_canvas::InteractionLayer layer_;
    overlay::CanvasInteractionState state_;
};

// A file that cannot be opened gives an empty string, not an error, so the result of the load in
// build() is where a missing asset can show.
std::string read_asset(const char* name) {
    std::ifstream in(std::string(CORVANTA_ASSETS_DIR) + "/lottie/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The canvas lives on the heap, so its address stays the same when this struct moves into the
// application state. The layers are built from a reference to it.
struct Gallery {
    std::shared_ptr<overlay::OverlayCanvas> canvas;
    overlay::CanvasInteractionState drag;
};

// The drag comes last because it starts from the gauge's rectangle, which is worked out from the
// layout and the video aspect set up before it.
Gallery build() {
    compositor::renders::register_readout_renders();
    compositor::renders::register_canvas_editing_routines();
    compositor::lottie::register_lottie_player();
    Gallery g;
    g.canvas = std::make_shared<overlay::OverlayCanvas>(compositor::layout::overlay_layout::cycling_default_layout());
    auto& c = *g.canvas;
    c.set_video_dimensions(1920, 1080);
    c.set_units(0);
    telemetry::TelemetryPoint sample;
    sample.speed_mps = 10.0;
    sample.heart_rate_bpm = 142;
    sample.power_w = 250;
    sample.cadence_rpm = 90;
    sample.gradient_pct = 3.4;
    c.set_current_time(1.0);
    c.set_current_sample(sample);
    // Two riders and a stat card comparing them.
    const char* names[] = {"Anna Keller", "Bert Lindqvist"};
    const drawing::Rgba colours[] = {{1.0f, 0.42f, 0.21f, 1}, {0.3f, 0.7f, 1.0f, 1}};
    for (int i = 0; i < 2; ++i) {
        overlay::AthleteRow a{names[i], 68.0f + 6 * i, telemetry::TelemetryTrackId::new_v4(), colours[i]};
        // Starts from the shared sample, so heart rate, cadence and gradient are equal for both
        // riders. Speed, power and distance differ: 10 m/s, 250 W and 1520 m for the first, 11
        // m/s, 220 W and 1433 m for the second.
        telemetry::TelemetryPoint p = sample;
        p.speed_mps = 10.0 + i;
        p.power_w = static_cast<std::uint16_t>(250 - 30 * i);
        p.distance_m = 1520.0 - 87.0 * i;
        // The sample is stored under the same track id as the row, which is what ties the two
        // together.
        c.rider_samples[a.track_id] = p;
        c.athlete_rows.push_back(a);
    }
    auto card = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::StatCard);
    card.position = {0.6f, 0.62f};
    card.size = {0.3f, 0.3f};
    // Appended at the back, so front() is still the layout's own first element when the drag picks
    // its gauge. Adding an element may also move the others in memory, so it has to happen before
    // a reference to one is taken.
    c.layout.elements.push_back(card);
    // One animation clip.
    if (auto loaded = c.load_lottie_animation("confetti", read_asset("confetti.json"), 1024, 1024); !loaded)
        std::fprintf(stderr, "confetti: %s\n", loaded.error().message.c_str());
    project::AnimationTrack track;
    track.id = 1;
    track.name = "Stickers";
    track.color = {0.9f, 0.3f, 0.6f};
    project::AnimationClip clip;
    clip.id = 7;
    // Must equal the id given to load_lottie_animation above. The clip runs from 0 to 30, so the
    // current time of 1.0 falls inside it.
    clip.animation_id = "confetti";
    clip.start_time = 0;
    clip.duration = 30;
    clip.position = {0.5f, 0.3f};
    clip.size = 0.25f;
    clip.speed = 1;
    clip.opacity = 1;
    track.clips.push_back(clip);
    c.set_animation_tracks(std::vector{track});
    c.overlay_edit_mode = true;

    // Drag the speed gauge right by 20 % of the width, as the pointer would.
    const drawing::RectF bounds{0, 0, kW, kH};
    const auto& gauge = c.layout.elements.front();
    const auto r = c.element_rect(gauge, kW, kH, c.video_aspect_or_default());
    drawing::PointF p{r.x + r.w / 2, r.y + r.h / 2};
    (void)c.handle_canvas_event(g.drag, overlay::canvas_input::LeftPressed{}, bounds, p);
    // The action returned by the press is discarded, so the selection is made by hand here.
    c.set_selected_overlay(gauge.id);
    // Twenty steps of 19.2 units add up to 384, a fifth of 1920. The pointer's y never changes.
    for (int i = 0; i < 20; ++i) {
        p.x += 0.01f * kW;
        // The event updates g.drag but only proposes the new position in a message. The loop
        // applies it before the next event, as an application's update function would.
        const auto action = c.handle_canvas_event(g.drag, overlay::canvas_input::PointerMoved{}, bounds, p);
        if (action && action->message)
            if (const auto* m = std::get_if<overlay::canvas_messages::MoveOverlay>(&*action->message))
                (void)c.move_overlay_during_drag(m->id, m->x, m->y);
    }
    // The string made by fmt::format is a temporary that lives until the end of this whole call,
    // so its c_str() is still valid while fprintf reads it.
    std::fprintf(stderr, "gauge at (%.3f, %.3f), guide x %s\n", c.layout.elements.front().position.x,
                 c.layout.elements.front().position.y,
                 g.drag.snap_guide_x ? fmt::format("{:.3f}", *g.drag.snap_guide_x).c_str() : "none");
    // No release event was sent, so g.drag is still in the middle of the gesture when the
    // interaction layer receives it.
    return g;
}

// Stacks the still frame first, then the canvas runs in plan order, then the interaction layer.
// Each one fills the window, so a position means the same place in all of them.
ui::Element layers(const Gallery& g) {
    const auto& c = *g.canvas;
    std::vector<ui::Element> stack;
    const auto fill = [](ui::Element e, const char* id) {
        e.width(ui::Length::fill()).height(ui::Length::fill()).id(id);
        return e;
    };
    stack.push_back(fill(ui::canvas(std::make_shared<StillFrame>()), "still"));
    const auto plan =
        overlay::render_plan::build_render_plan(c, compositor::segment_overlay::ThemeType{}, c.layout.elements.size());
    // Only Canvas steps become layers; a step of another variant is left out of the picture.
    for (const auto& step : plan)
        if (step.variant == overlay::RenderPlanStep::Variant::Canvas)
            stack.push_back(
                fill(ui::canvas(std::make_shared<ui::overlay_canvas::CanvasRunLayer>(c, step.start, step.end)), "run"));
    stack.push_back(fill(ui::canvas(std::make_shared<DraggingLayer>(c, g.drag)), "interaction"));
    auto s = ui::stack(std::move(stack));
    s.width(ui::Length::fill()).height(ui::Length::fill());
    return s;
}

}  // namespace

int main() {
    struct State {
        Gallery gallery;
    };
    // The message type is empty and update does nothing, so the gallery keeps the state that
    // build() produced.
    struct Message {};
    ui::Application<State, Message> app;
    app.boot = [] { return std::pair{State{build()}, ui::Task<Message>::none()}; };
    app.update = [](State&, Message) { return ui::Task<Message>::none(); };
    app.view = [](const State& s) { return layers(s.gallery); };
    app.title = [](const State&) { return std::string("Canvas editing"); };
    ui::AppSettings settings;
    settings.title = "Canvas editing";
    settings.window_size = {1920, 1080};
    auto status = ui::run(std::move(app), settings);
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    return 0;
}
