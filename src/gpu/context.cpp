#include "gpu/context.h"

#include <SDL.h>
#include <array>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "gpu/rasterizer_threads.h"

namespace corvanta::gpu {

namespace {
constexpr std::string_view k_log = "corvanta::gpu::context";

std::string egl_error(const char* what) { return fmt::format("{} failed (EGL error 0x{:04X})", what, eglGetError()); }

std::mutex g_display_mutex;
EGLDisplay g_display = EGL_NO_DISPLAY;  // guarded by g_display_mutex
std::size_t g_display_holders = 0;      // guarded by g_display_mutex
EGLint g_major = 0, g_minor = 0;        // guarded by g_display_mutex
}  // namespace

Result<SurfacelessDisplay> hold_surfaceless_display() {
    std::lock_guard lock(g_display_mutex);
    if (g_display_holders == 0) {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
            !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
            return fail("Headless GPU context not available: EGL lacks the surfaceless platform");
        // eglGetPlatformDisplay (EGL 1.5) aborts inside libepoxy here; the EXT entry point works.
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) return fail(egl_error("eglGetPlatformDisplayEXT"));
        if (!eglInitialize(display, &g_major, &g_minor)) return fail(egl_error("eglInitialize"));
        g_display = display;
    }
    ++g_display_holders;
    return SurfacelessDisplay{g_display, g_major, g_minor};
}

void let_go_surfaceless_display() {
    std::lock_guard lock(g_display_mutex);
    if (g_display_holders == 0 || --g_display_holders > 0) return;
    eglTerminate(g_display);
    eglReleaseThread();
    g_display = EGL_NO_DISPLAY;
}

namespace {

// The displays of the contexts that asked for fewer rasteriser threads. Mesa tells displays apart
// by platform, native display and attributes, and gives each display a software rasteriser of its
// own that draws one scene at a time for all of its contexts: contexts that must rasterise at the
// same time need displays of their own. The surfaceless platform with an empty list is not the
// shared display's none; the software device's platform gives two more. Each is held as the shared
// one is.
struct OwnDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::size_t holders = 0;
    EGLint major = 0, minor = 0;
};
std::mutex g_own_mutex;
std::array<OwnDisplay, kOwnDisplays> g_own;  // guarded by g_own_mutex
bool g_own_refused = false;                  // a GPU's driver answered once: never asked again

// The software device, where EGL offers it.
EGLDeviceEXT software_device() {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_enumeration") ||
        !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_device"))
        return EGL_NO_DEVICE_EXT;
    std::array<EGLDeviceEXT, 16> devices{};
    EGLint count = 0;
    if (!eglQueryDevicesEXT(static_cast<EGLint>(devices.size()), devices.data(), &count)) return EGL_NO_DEVICE_EXT;
    for (EGLint i = 0; i < count; ++i) {
        const char* ext = eglQueryDeviceStringEXT(devices[static_cast<std::size_t>(i)], EGL_EXTENSIONS);
        if (ext && std::string_view(ext).find("EGL_MESA_device_software") != std::string_view::npos)
            return devices[static_cast<std::size_t>(i)];
    }
    return EGL_NO_DEVICE_EXT;
}

// The uninitialised display of slot `slot`; none where EGL cannot tell it from another.
EGLDisplay own_display_handle(unsigned slot) {
    const EGLint none[] = {EGL_NONE};
    if (slot == 0) {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, none);
        if (display == eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr))
            return EGL_NO_DISPLAY;
        return display;
    }
    EGLDeviceEXT device = software_device();
    if (device == EGL_NO_DEVICE_EXT) return EGL_NO_DISPLAY;
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, device, slot == 1 ? nullptr : none);
    if (slot == 2 && display == eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, device, nullptr)) return EGL_NO_DISPLAY;
    return display;
}

// None where the process may not set the count or Mesa gives back a display it already has.
std::optional<SurfacelessDisplay> hold_own_display(unsigned threads, unsigned slot) {
    if (!g_rasterizer_threads_ours || !std::getenv(kRasterizerThreadsVariable)) return std::nullopt;
    std::lock_guard lock(g_own_mutex);
    if (g_own_refused || slot >= g_own.size()) return std::nullopt;
    auto& own = g_own[slot];
    if (own.holders == 0) {
        EGLDisplay display = own_display_handle(slot);
        if (display == EGL_NO_DISPLAY) return std::nullopt;
        // Overwritten in place and back: the variable exists, so no reader sees the environment move.
        const std::string before = std::getenv(kRasterizerThreadsVariable);
        ::setenv(kRasterizerThreadsVariable, std::to_string(threads).c_str(), 1);
        const bool up = eglInitialize(display, &own.major, &own.minor);
        ::setenv(kRasterizerThreadsVariable, before.c_str(), 1);
        if (!up) return std::nullopt;
        // Only the software renderer has such threads: a GPU's driver keeps to the shared display.
        // Asked for by name: the library's lookup of this entry point wants a current display.
        using DriverName = const char* (*)(EGLDisplay);
        const auto driver_name = epoxy_has_egl_extension(display, "EGL_MESA_query_driver")
                                     ? reinterpret_cast<DriverName>(eglGetProcAddress("eglGetDisplayDriverName"))
                                     : nullptr;
        const char* driver = driver_name ? driver_name(display) : nullptr;
        if (!driver || std::string_view(driver).find("swrast") == std::string_view::npos) {
            eglTerminate(display);
            g_own_refused = true;
            return std::nullopt;
        }
        own.display = display;
    }
    ++own.holders;
    return SurfacelessDisplay{own.display, own.major, own.minor};
}

void let_go_own_display(unsigned slot) {
    std::lock_guard lock(g_own_mutex);
    auto& own = g_own[slot];
    if (own.holders == 0 || --own.holders > 0) return;
    eglTerminate(own.display);
    eglReleaseThread();
    own.display = EGL_NO_DISPLAY;
}

// What is let go of as each live headless context ends (see at_current_context_end).
using Releases = std::vector<std::function<void(bool)>>;
std::mutex g_ends_mutex;
std::map<EGLContext, Releases>& context_ends() {
    static auto& ends = *new std::map<EGLContext, Releases>();  // guarded by g_ends_mutex
    return ends;
}

void run_context_ends(EGLContext context) {
    Releases releases;
    {
        std::lock_guard lock(g_ends_mutex);
        auto node = context_ends().extract(context);
        if (node.empty()) return;
        releases = std::move(node.mapped());
    }
    // Outside the lock: a release may keep something for another context.
    const bool current = eglGetCurrentContext() == context;
    for (auto& release : releases) release(current);
}

}  // namespace

bool at_current_context_end(std::function<void(bool current)> release) {
    std::lock_guard lock(g_ends_mutex);
    auto found = context_ends().find(eglGetCurrentContext());
    if (found == context_ends().end()) return false;
    found->second.push_back(std::move(release));
    return true;
}

struct HeadlessContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;  // held while set
    std::optional<unsigned> own;          // the slot of a display of fewer rasteriser threads
    EGLContext context = EGL_NO_CONTEXT;
    ~Impl() {
        if (display == EGL_NO_DISPLAY) return;
        if (context != EGL_NO_CONTEXT) {
            run_context_ends(context);
            if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (own)
            let_go_own_display(*own);
        else
            let_go_surfaceless_display();
    }
};

Result<std::unique_ptr<HeadlessContext>> HeadlessContext::create(std::optional<unsigned> rasterizer_threads,
                                                                 unsigned own_display) {
    std::optional<SurfacelessDisplay> own;
    if (rasterizer_threads) {
        own = hold_own_display(*rasterizer_threads, own_display);
        if (!own && own_display != 0) {
            own_display = 0;
            own = hold_own_display(*rasterizer_threads, own_display);
        }
    }
    auto held = own ? Result<SurfacelessDisplay>(*own) : hold_surfaceless_display();
    if (!held) return tl::unexpected(held.error());
    auto impl = std::make_unique<Impl>();
    impl->display = held->display;
    if (own) impl->own = own_display;
    const int major = held->major, minor = held->minor;
    if (!eglBindAPI(EGL_OPENGL_API)) return fail(egl_error("eglBindAPI"));
    const EGLint config_attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Surfaceless: a config is optional; take one when offered.
    if (!eglChooseConfig(impl->display, config_attribs, &config, 1, &count) || count == 0) config = nullptr;
    const EGLint context_attribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    impl->context = eglCreateContext(impl->display, config, EGL_NO_CONTEXT, context_attribs);
    if (impl->context == EGL_NO_CONTEXT) return fail(egl_error("eglCreateContext (OpenGL 4.5 core)"));
    {
        std::lock_guard lock(g_ends_mutex);
        context_ends()[impl->context];
    }
    std::unique_ptr<HeadlessContext> ctx(new HeadlessContext(std::move(impl)));
    if (auto s = ctx->make_current(); !s) return tl::unexpected(s.error());
    set_offscreen_conventions();
    log::debug(k_log, "headless EGL {}.{} context: {}", major, minor, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return ctx;
}

HeadlessContext::HeadlessContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HeadlessContext::~HeadlessContext() = default;

Status HeadlessContext::make_current() {
    if (!eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context)) return fail(egl_error("eglMakeCurrent"));
    return ok();
}

Result<std::unique_ptr<WindowContext>> WindowContext::create(SDL_Window* window) {
    if (!window) return fail("No window for the GPU context");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return fail(fmt::format("Could not create the OpenGL 4.5 context: {}", SDL_GetError()));
    return std::unique_ptr<WindowContext>(new WindowContext(window, context));
}

WindowContext::~WindowContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

Status WindowContext::make_current() {
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0)
        return fail(fmt::format("SDL_GL_MakeCurrent failed: {}", SDL_GetError()));
    return ok();
}

void WindowContext::swap() { SDL_GL_SwapWindow(window_); }

void set_offscreen_conventions() { glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE); }

}  // namespace corvanta::gpu
