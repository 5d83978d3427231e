// Plays a clip through the video widget, contained with bars in a square area.
//   video_demo /path/to/clip.mp4 [software|opengl]
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "ui/element.h"
#include "ui/window.h"
#include "video/mpv/driver_check.h"
#include "video/mpv/filters.h"
#include "video/mpv/primitive.h"
#include "video/mpv/renderer.h"
#include "video/mpv/video.h"

namespace ui = corvanta::ui;
namespace mpv = corvanta::video::mpv;

namespace {
struct Tick {};
using Msg = std::variant<Tick>;

// What the window shows between ticks. `player` stays null when opening failed, and `status` then
// holds the error text.
struct State {
    std::shared_ptr<mpv::MpvVideo> player;
    mpv::FrameBytes frame;
    std::string status;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // The player's context and the window's must both be EGL to share the thread.
    if (std::getenv("VIDEO_DEMO_GLX") == nullptr) ::setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 1);
    const std::string url = mpv::path_to_file_url(argv[1]);
    const std::string mode = argc > 2 ? argv[2] : "";
    // Without a second argument the driver check decides; any word other than "software" selects
    // OpenGL.
    const bool software = mode == "software" || (mode.empty() && mpv::software_preview_required());

    ui::Application<State, Msg> app;
    // A player that fails to open does not end the program: the window still appears and shows the
    // message.
    app.boot = [url, software] {
        State s;
        auto p = software ? mpv::MpvVideo::create_software(url, true, 0) : mpv::MpvVideo::create(url, true, 0);
        if (p) {
            s.player = std::move(*p);
            s.player->set_paused(false);
            s.status = software ? "software back-end" : "OpenGL back-end";
        } else {
            s.status = p.error().message;
        }
        return std::pair{std::move(s), ui::Task<Msg>::none()};
    };
    app.update = [](State& s, Msg) {
        if (s.player) {
            // An error or "no new frame yet" leaves the previous frame in place, so the picture
            // does not blink. Events are polled on each tick either way.
            if (auto f = s.player->render_frame(); f && *f) s.frame = *f;
            (void)s.player->poll_events();
        }
        return ui::Task<Msg>::none();
    };
    app.view = [](const State& s) {
        // Without a player, 16 by 9 gives the empty picture a shape.
        auto [w, h] = s.player ? s.player->frame_size() : std::pair<std::uint32_t, std::uint32_t>{16, 9};
        ui::Element video = ui::primitive(
            std::make_shared<mpv::VideoPrimitive>(s.frame, w, h, s.player ? s.player->frame_position() : std::nullopt));
        ui::Element area = ui::container(std::move(video))
                               .width(ui::Length::fixed(560))
                               .height(ui::Length::fixed(560))
                               .background(ui::Color{0.15f, 0.15f, 0.18f, 1});
        std::string info = s.status;
        // Keeps the first five characters: 12.345678 is shown as 12.34.
        if (s.player) info += "  ·  " + std::to_string(s.player->position_seconds()).substr(0, 5) + " s";
        return ui::column({ui::text(info).size(18), std::move(area)}).padding(ui::Padding{20}).spacing(12);
    };
    // The tick drives both decoding and redrawing, about 62 times a second.
    app.subscription = [](const State&) { return ui::Subscription<Msg>::every(std::chrono::milliseconds(16), Msg{Tick{}}); };
    ui::AppSettings settings;
    settings.title = "Video demo";
    settings.window_size = {900, 680};
    return ui::run(std::move(app), settings) ? 0 : 1;
}
