// The timeline widget on sample data. The update below plays the editor's part: it answers the
// widget's messages through the widget's setters. TIMELINE_DEMO_SCRIPT replays pointer steps,
// e.g. "down:400,14;move:700,14;up:700,14" drags the playhead along the ruler.
#include <SDL.h>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "ui/timeline/program.h"
#include "ui/window.h"
#include "ui_timeline/sample_timeline.h"

namespace ui = corvanta::ui;
namespace tw = corvanta::ui::timeline;

namespace {

struct State {
    tw::TimelineCanvas canvas;
};

void replay_script(const char* script) {
    // The thread is detached and may outlive this call, so it works on its own copy of the script.
    std::thread([text = std::string(script)] {
        // Leaves time for the window to open. SDL_PushEvent fails until SDL's event queue is
        // running, and steps pushed before that would be lost.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        std::stringstream ss(text);
        std::string step;
        while (std::getline(ss, step, ';')) {
            const auto colon = step.find(':');
            // Skips a step without a colon, including the empty piece between two semicolons.
            if (colon == std::string::npos) continue;
            const std::string kind = step.substr(0, colon), arg = step.substr(colon + 1);
            // atoi stops at the first character that is not part of the number, so "400,14" gives
            // x = 400 from the whole text and y = 14 from what follows the comma. Without a comma,
            // npos + 1 wraps to 0 and y equals x.
            const int x = std::atoi(arg.c_str()), y = std::atoi(arg.substr(arg.find(',') + 1).c_str());
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x, e.motion.y = y;
            // SDL_Event is a union, so the button fields are written over the motion ones. Any
            // other kind, such as "move", stays a motion event.
            if (kind == "down" || kind == "up") {
                e.type = kind == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
            }
            SDL_PushEvent(&e);
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
        }
    }).detach();
}

void answer(tw::TimelineCanvas& c, tw::TimelineEvent& e) {
    namespace ev = tw::event;
    if (auto* m = std::get_if<ev::ScrubTo>(&e))
        c.set_playhead(m->time);
    else if (auto* m = std::get_if<ev::ScrubEnded>(&e)) {
        // A scrub may end without a time; the playhead then stays where the last ScrubTo put it.
        if (m->time) c.set_playhead(*m->time);
    } else if (auto* m = std::get_if<ev::SetScroll>(&e))
        c.set_scroll(m->scroll);
    else if (auto* m = std::get_if<ev::SetZoomAndScroll>(&e))
        c.set_zoom_and_scroll(m->scroll, m->zoom);
    else if (auto* m = std::get_if<ev::FitToWidth>(&e))
        c.fit_to_width(m->width);
    else if (auto* m = std::get_if<ev::SetExportRange>(&e))
        c.set_export_range(m->start, m->end);
    else if (auto* m = std::get_if<ev::SelectClip>(&e)) {
        // Built anew for each click, so the previous selection is replaced and not extended.
        tw::ClipSelection s;
        s.toggle(m->clip);
        c.set_selection(s);
        c.set_active_clip(m->clip);
    } else if (auto* m = std::get_if<ev::ToggleSegmentsCollapsed>(&e)) {
        (void)m;
        c.set_segments_collapsed(!c.segments_collapsed);
    } else
        c.clear_cache();  // previews and hover follow the widget's own state
}

}  // namespace

int main() {
    if (const char* script = std::getenv("TIMELINE_DEMO_SCRIPT")) replay_script(script);
    ui::Application<State, tw::TimelineEvent> app;
    app.boot = [] {
        State s;
        corvanta::sample_timeline::fill(s.canvas, {});
        s.canvas.set_zoom(3.2f);
        s.canvas.set_playhead(40);
        return std::pair{std::move(s), ui::Task<tw::TimelineEvent>::none()};
    };
    app.update = [](State& s, tw::TimelineEvent e) {
        answer(s.canvas, e);
        return ui::Task<tw::TimelineEvent>::none();
    };
    app.view = [](const State& s) {
        // The program is made from the canvas in the state, so what answer changed there shows in
        // the next view. Its callback packs each event into a std::any as a TimelineEvent, the
        // message type of this application.
        auto program =
            std::make_shared<tw::TimelineProgram>(s.canvas, [](tw::TimelineEvent e) { return std::any(std::move(e)); });
        return ui::canvas(std::move(program)).width(ui::Length::fill()).height(ui::Length::fill());
    };
    app.title = [](const State& s) { return "Timeline demo — playhead " + std::to_string(s.canvas.position); };
    ui::AppSettings settings;
    settings.title = "Timeline demo";
    settings.window_size = {1400, 620};
    auto r = ui::run(std::move(app), settings);
    if (!r) {
        std::fprintf(stderr, "Error: %s\n", r.error().message.c_str());
        return 1;
    }
    return 0;
}
