#pragma once
// The GLX context current on this thread (a window made by SDL without EGL), saved and restored
// around the player's own EGL context. Kept apart because the X11 headers define `Status`.

namespace corvanta::video::mpv {

struct GlxCurrent {
    void* display = nullptr;
    unsigned long draw = 0, read = 0;
    void* context = nullptr;
};

// Saves and releases the current GLX context; nothing without an X display (GLX is not asked then).
[[nodiscard]] GlxCurrent save_glx_current();
void restore_glx_current(const GlxCurrent& saved);

}  // namespace corvanta::video::mpv
