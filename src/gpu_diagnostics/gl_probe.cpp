// Headless probe of a hardware OpenGL context. Kept behind probe_hardware_gl() so the shared GPU
// layer's headless context can take its place.
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <string>

#include "core/c_handle.h"
#include "gpu_diagnostics/backend_choice.h"

namespace corvanta::gpu_diagnostics {
namespace {
// Searches inside the text because the renderer string carries more than the name: "llvmpipe (LLVM
// ...)" matches on its first word. The comparison is case-sensitive.
bool is_software_renderer(std::string_view renderer) {
    for (std::string_view word : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "lavapipe"})
        if (renderer.find(word) != std::string_view::npos) return true;
    return false;
}

std::string gl_text(GLenum name) {
    // glGetString gives null on error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}
}  // namespace

Result<AdapterInfo> probe_hardware_gl() {
    // Without a display this asks for EGL's client extensions; null means that EGL cannot list
    // them.
    const char* client_ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!client_ext || std::string_view(client_ext).find("EGL_MESA_platform_surfaceless") == std::string_view::npos)
        return fail("EGL has no surfaceless platform");
    // eglGetPlatformDisplay (EGL 1.5) aborts inside libepoxy here; the EXT form works.
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail("no EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail("eglInitialize failed");
    // Scope exits run in reverse order, so the context below is destroyed before its display is
    // terminated.
    ScopeExit terminate([&] { eglTerminate(display); });
    // The bound API decides what eglCreateContext makes, and EGL's default is OpenGL ES, so this
    // has to come first.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL cannot bind OpenGL");

    const EGLint attrs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
    if (context == EGL_NO_CONTEXT) return fail("cannot create an OpenGL 4.5 core context");
    ScopeExit destroy([&] { eglDestroyContext(display, context); });
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return fail("cannot make the context current");
    // The strings can only be read while the context is current; they are copied here, before it
    // is released.
    AdapterInfo info{gl_text(GL_RENDERER), gl_text(GL_VERSION)};
    // A context that is still current is not really destroyed until it is released, so it is
    // unbound before the scope exit runs.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (is_software_renderer(info.name)) return fail("only a software renderer is available (" + info.name + ")");
    return info;
}

}  // namespace corvanta::gpu_diagnostics
