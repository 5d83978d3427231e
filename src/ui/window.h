#pragma once
// Runs an application in a window until it closes: SDL2 for the window and input, OpenGL 4.5 and
// Dear ImGui's draw lists for drawing. The loop sleeps until an event, a timer or a posted result
// arrives, so an idle window costs no CPU.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "ui/application.h"
#include "ui/settings.h"

namespace corvanta::ui {

// Fails when the window or its GL context cannot be made; the text describes why.
corvanta::Status run_window(std::unique_ptr<detail::ProgramInterface> program, const AppSettings& settings);

template <class State, class Message>
corvanta::Status run(Application<State, Message> app, const AppSettings& settings = {}) {
    return run_window(make_program(std::move(app)), settings);
}

// The error for a video driver that shows nothing (SDL's "offscreen" or "dummy"), naming the
// missing or unreachable display; nothing for a real driver. `display` and `wayland` are the values
// of DISPLAY and WAYLAND_DISPLAY (null when unset).
std::optional<std::string> invisible_driver_error(std::string_view driver, const char* display, const char* wayland);

// Sends SDL's own messages to our log under the target "sdl", at the levels the log filter lets
// through for it (run_window does this before starting SDL).
void route_sdl_log();

// Clipboard of the running window (UI thread); empty without a window.
std::optional<std::string> read_clipboard();
void write_clipboard(const std::string& text);

}  // namespace corvanta::ui
