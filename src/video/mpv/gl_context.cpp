/*
 * Builds the surfaceless EGL context the preview renders in, and swaps it with the caller's.
 * create() takes a hold on the shared surfaceless display, makes a context there and leaves it
 * current; Impl gives up both when it goes. KeepCurrent records the thread's EGL or GLX context
 * and puts it back at scope end, so make_current() can be called in between. With no surface there
 * is no default framebuffer, so drawing needs a framebuffer object.
 */
#include "video/mpv/gl_context.h"

#include <chrono>
#include <cstdlib>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "core/log.h"
#include "gpu/context.h"
#include "video/mpv/glx_current.h"

namespace corvanta::video::mpv {

namespace {
constexpr std::string_view k_log = "corvanta::video::mpv::gl_context";

std::string gl_string(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? std::string(s) : std::string();
}
}  // namespace

// Owns the context and one hold on the display. create() sets display first and context later, so
// a failure in between lets go of just what was obtained.
struct HeadlessGlContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;  // held while set: the display every headless context shares
    EGLContext context = EGL_NO_CONTEXT;
    ~Impl() {
        if (display == EGL_NO_DISPLAY) return;
        if (context != EGL_NO_CONTEXT) {
            // EGL puts off destroying a context that is still current, so it is unbound first.
            if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        gpu::let_go_surfaceless_display();
    }
};

HeadlessGlContext::HeadlessGlContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs that to delete it.
HeadlessGlContext::~HeadlessGlContext() = default;

Result<std::unique_ptr<HeadlessGlContext>> HeadlessGlContext::create() {
    auto impl = std::make_unique<Impl>();
    // eglGetPlatformDisplay (EGL 1.5) aborts inside libepoxy; the EXT entry point works.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        return fail("Failed to create hidden window for OpenGL context");
    auto held = gpu::hold_surfaceless_display();
    if (!held)
        return fail(held.error().message.find("eglGetPlatformDisplayEXT") != std::string::npos
                        ? "Failed to create hidden window for OpenGL context"
                        : "Failed to get device context");
    impl->display = held->display;
    // EGL starts a thread with OpenGL ES as its API; without this call the contexts below would be
    // ES ones.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("Failed to set pixel format");
    const EGLint config_attribs[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call succeeds even when nothing matches, so the count has to be looked at as well.
    if (!eglChooseConfig(impl->display, config_attribs, &config, 1, &count))
        return fail("Failed to choose pixel format for OpenGL");
    if (count == 0) config = nullptr;  // surfaceless needs no config

    // A 3.2 compatibility context first (what libmpv's GL renderer expects), the driver's default after.
    const EGLint modern_attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     2,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
    impl->context = eglCreateContext(impl->display, config, EGL_NO_CONTEXT, modern_attribs);
    if (impl->context != EGL_NO_CONTEXT) {
        log::info(k_log, "[MPV] Created modern OpenGL context via eglCreateContext");
    } else {
        log::warn(k_log, "[MPV] eglCreateContext (3.2 compatibility) failed, falling back to legacy context");
        impl->context = eglCreateContext(impl->display, config, EGL_NO_CONTEXT, nullptr);
        if (impl->context == EGL_NO_CONTEXT) return fail("Failed to create fallback WGL context");
    }
    if (!eglMakeCurrent(impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl->context))
        return fail("Failed to make OpenGL context current");

    std::unique_ptr<HeadlessGlContext> ctx(new HeadlessGlContext(std::move(impl)));
    // glGetString needs a current context, so the strings are read now and kept for the getters; a
    // null one becomes empty.
    ctx->gl_version_ = gl_string(GL_VERSION);
    ctx->gl_vendor_ = gl_string(GL_VENDOR);
    ctx->gl_renderer_ = gl_string(GL_RENDERER);
    if (!ctx->gl_version_.empty()) log::info(k_log, "[MPV] OpenGL version: {}", ctx->gl_version_);
    return ctx;
}

Status HeadlessGlContext::make_current() {
    if (!eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context))
        return fail("Failed to make OpenGL context current");
    return ok();
}

KeepCurrent::KeepCurrent()
    : display_(eglGetCurrentDisplay()),
      draw_(eglGetCurrentSurface(EGL_DRAW)),
      read_(eglGetCurrentSurface(EGL_READ)),
      context_(eglGetCurrentContext()) {
    // Asked just when EGL has nothing current, because saving a GLX context also releases it.
    if (context_ == EGL_NO_CONTEXT) glx_ = save_glx_current();
}

KeepCurrent::~KeepCurrent() {
    if (context_ != EGL_NO_CONTEXT && display_ != EGL_NO_DISPLAY) {
        eglMakeCurrent(display_, draw_, read_, context_);
        return;
    }
    // The thread had no EGL context: what the scope left current is released before the GLX one
    // returns. With neither saved, the thread ends with none.
    if (EGLDisplay d = eglGetCurrentDisplay(); d != EGL_NO_DISPLAY)
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    restore_glx_current(glx_);
}

void* gl_proc_address(std::string_view name) {
    std::string copy(name);
    // The C call would stop at an embedded NUL: "glFoo\0Bar" would look up "glFoo".
    if (copy.find('\0') != std::string::npos) return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(copy.c_str()));
}

}  // namespace corvanta::video::mpv
