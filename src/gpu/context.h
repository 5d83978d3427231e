#pragma once
// OpenGL 4.5 core contexts: headless on EGL (export, tests; works with no display) and from an
// SDL window (the GUI). A GL object belongs to the context it was made in.
#include <functional>
#include <memory>
#include <optional>

#include "core/result.h"

struct SDL_Window;

namespace corvanta::gpu {

// The process's surfaceless EGL display (`display` is its EGLDisplay), shared by every headless
// context, ours and the player's: initialised while anything holds it and ended when the last
// holder lets go, so the software rasteriser's threads and memory leave with the contexts that
// used them. Each successful hold is matched by one let_go.
struct SurfacelessDisplay {
    void* display = nullptr;
    int major = 0;
    int minor = 0;
};
[[nodiscard]] Result<SurfacelessDisplay> hold_surfaceless_display();
void let_go_surfaceless_display();

inline constexpr unsigned kOwnDisplays = 3;

class HeadlessContext {
public:
    // A surfaceless EGL context on Mesa, made current on the calling thread, with the offscreen
    // conventions set (see set_offscreen_conventions). With `rasterizer_threads`, on a display of
    // its own whose software rasteriser runs that many threads rather than one per core, where
    // the process may set that (gpu/rasterizer_threads.h); else on the shared display. Such a
    // display rasterises one scene at a time for all its contexts: contexts that draw at the same
    // time ask for different `own_display`s, 0 to kOwnDisplays - 1 (one EGL cannot make is 0's).
    [[nodiscard]] static Result<std::unique_ptr<HeadlessContext>> create(std::optional<unsigned> rasterizer_threads = {},
                                                                         unsigned own_display = 0);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // A context is current on one thread at a time.
    [[nodiscard]] Status make_current();

    struct Impl;

private:
    explicit HeadlessContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class WindowContext {
public:
    // The window must have been created with SDL_WINDOW_OPENGL.
    [[nodiscard]] static Result<std::unique_ptr<WindowContext>> create(SDL_Window* window);
    ~WindowContext();
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    [[nodiscard]] Status make_current();
    void swap();
    [[nodiscard]] void* native() const { return context_; }

private:
    WindowContext(SDL_Window* window, void* context) : window_(window), context_(context) {}
    SDL_Window* window_;
    void* context_;
};

// Lets go of what was kept for the headless context current on this thread as that context ends,
// before it goes: `release(true)` where it is still current on the ending thread (its GL objects
// may be deleted in it), `release(false)` where it is not (they die with it; nothing may address
// them). False, keeping nothing, where the current context is not a headless one.
bool at_current_context_end(std::function<void(bool current)> release);

// Offscreen targets follow the shaders' convention: clip-space y = +1 is the top of the image and
// lands in row 0 of the target texture, and texture coordinate v = 0 samples row 0 (glClipControl
// upper-left, depth 0..1). Rows read back come out top first.
void set_offscreen_conventions();

}  // namespace corvanta::gpu
