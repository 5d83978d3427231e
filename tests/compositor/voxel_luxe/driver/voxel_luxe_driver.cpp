// A window showing a generated road picture with a speed gauge in a voxel-luxe look over it:
// the window's own prepare, blit and presented-frame copy. The speed changes every half second.
//   voxel_luxe_driver [speed-m/s] [voxel_luxe | apex_chronograph | flight_corridor]
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "compositor/voxel_luxe/primitive.h"
#include "compositor/voxel_luxe/readouts.h"
#include "ui/application.h"
#include "ui/element.h"
#include "ui/image.h"
#include "ui/window.h"

using namespace corvanta;
using namespace std::chrono_literals;
namespace vl = compositor::voxel_luxe;

namespace {

// Runs a small application whose state advances on a timer: boot builds the state and schedules
// the first tick, update moves time, distance and speed on and schedules the next, and view stacks
// the gauge over the picture. The picture and the gauge element are made once in boot and shared
// by handle or pointer, while the displayed reading is computed again in each view call. The
// chosen look is stored in the state and also set as the element's style override.
struct Tick {};
struct State {
    compositor::style::SpeedometerStyle look = compositor::style::SpeedometerStyle::VoxelLuxe;
    double speed_mps = 10.0;
    double time = 0.0;
    double distance_m = 0.0;
    std::shared_ptr<const compositor::layout::OverlayElement> gauge;
    ui::ImageHandle picture;
};

// Fills an opaque RGBA image row by row, with t going from 0 at the first row towards 1 at the
// last; rows below 0.45 are sky, the rest road.
ui::ImageHandle road_picture(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            const float t = static_cast<float>(y) / static_cast<float>(h);
            const bool sky = t < 0.45f;
            // The centre stripe widens down the picture, from 0.4 % of the width either side at t
            // 0.45 to about 1.5 % at the bottom. It is dashed by painting every other one of 40
            // bands, 18 rows each at height 720.
            const float lane = std::fabs(static_cast<float>(x) / w - 0.5f) < 0.004f + 0.02f * (t - 0.45f) && !sky &&
                               static_cast<int>(t * 40) % 2 == 0;
            // The channel values stay between 0 and 0.9, so multiplying by 255 fits a byte without
            // clamping.
            const float r = sky ? 0.35f + 0.3f * t : (lane ? 0.9f : 0.22f + 0.1f * t);
            const float g = sky ? 0.55f + 0.3f * t : (lane ? 0.9f : 0.24f + 0.1f * t);
            const float b = sky ? 0.85f : (lane ? 0.8f : 0.26f + 0.08f * t);
            p[0] = static_cast<std::uint8_t>(r * 255);
            p[1] = static_cast<std::uint8_t>(g * 255);
            p[2] = static_cast<std::uint8_t>(b * 255);
            p[3] = 255;
        }
    return ui::ImageHandle::from_rgba(w, h, std::move(px));
}

}  // namespace

int main(int argc, char** argv) {
    using compositor::style::SpeedometerStyle;
    // atof returns 0 for text that is not a number, so such an argument starts the gauge at a
    // standstill.
    const double speed = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::string name = argc > 2 ? argv[2] : "voxel_luxe";
    // A name that matches neither dial falls back to the voxel-luxe look without an error.
    const auto look = name == "apex_chronograph"  ? SpeedometerStyle::ApexChronograph
                      : name == "flight_corridor" ? SpeedometerStyle::FlightCorridor
                                                  : SpeedometerStyle::VoxelLuxe;
    ui::Application<State, Tick> app;
    app.boot = [speed, look] {
        auto e = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::SpeedGauge);
        e.position = {0.52f, 0.58f};
        e.size = {0.32f, 0.16f};
        e.style.speed_unit = compositor::style::SpeedUnit::Kmh;
        e.style_override = compositor::style::StyleOverride{look};
        State s{look,
                speed,
                0.0,
                0.0,
                std::make_shared<const compositor::layout::OverlayElement>(std::move(e)),
                road_picture(1280, 720)};
        return std::pair{std::move(s), ui::Task<Tick>::after(500ms, Tick{})};
    };
    app.update = [](State& s, Tick) {
        s.time += 0.5;
        // Distance is added before the speed rises, so each half second counts at the speed it
        // had: from 10 m/s the first tick adds 5 m and the second 5.15 m.
        s.distance_m += 0.5 * s.speed_mps;
        s.speed_mps += 0.3;
        // Without a new task from each update the ticking would stop.
        return ui::Task<Tick>::after(500ms, Tick{});
    };
    app.view = [](const State& s) {
        auto picture = ui::image(s.picture);
        picture.width(ui::Length::fill()).height(ui::Length::fill());
        const auto gauge = s.gauge;
        // Holds for the voxel-luxe look; the two dial looks replace it below.
        vl::SpeedDisplay display = vl::speed_readout(*gauge, s.speed_mps, std::nullopt, false, true);
        if (s.look != compositor::style::SpeedometerStyle::VoxelLuxe) {
            const auto dial = vl::speed_readout_with_unit(*gauge, s.speed_mps, std::nullopt, std::nullopt, false);
            if (s.look == compositor::style::SpeedometerStyle::ApexChronograph)
                display = dial;
            else
                display = vl::FlightCorridorFrame{dial.speed, static_cast<float>(s.distance_m), dial.unit, dial.maximum};
        }
        vl::VoxelLuxeSpeedWidget widget{
            std::move(display), gauge.get(), {compositor::gpu_effects::frame_ctx_at(s.time), 1.0f, 16.0f / 9.0f}, {}, s.look};
        // The widget carries a raw pointer to the element. Capturing the shared pointer beside it
        // keeps the element alive for as long as the primitive may call this lambda, even after
        // the state is gone.
        auto layer = ui::primitive(std::make_shared<vl::VoxelLuxeWidgetPrimitive>(
            [gauge, widget](const compositor::drawing::RectF& layout) { return vl::widget_primitive(widget, layout); }));
        layer.width(ui::Length::fill()).height(ui::Length::fill()).id("voxel_luxe.speed");
        return ui::stack({std::move(picture), std::move(layer)});
    };
    ui::AppSettings settings;
    settings.title = "Voxel-luxe speed gauge";
    settings.window_size = {1280, 720};
    const Status result = ui::run(std::move(app), settings);
    return result ? 0 : 1;
}
