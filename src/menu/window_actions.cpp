#include "menu/window_actions.h"

#include <SDL.h>

namespace corvanta::menu {

namespace {
// The window whose GL context the UI thread made current.
SDL_Window* main_window() { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentWindow() : nullptr; }
}  // namespace

std::optional<std::uint32_t> main_window_id() {
    SDL_Window* w = main_window();
    if (!w) return std::nullopt;
    return SDL_GetWindowID(w);
}

void minimize_main_window() {
    if (SDL_Window* w = main_window()) SDL_MinimizeWindow(w);
}

void maximize_main_window() {
    if (SDL_Window* w = main_window()) SDL_MaximizeWindow(w);
}

}  // namespace corvanta::menu
