/*
 * Creates the stitcher's OpenGL context and reads the renderer name and texture limit from it. The
 * GL queries need a current context, so they run only after creation has succeeded; a failure
 * before that comes back as an error with one of two prefixes.
 */
#include "panoweld/gpu/device.h"

#include <atomic>
#include <epoxy/gl.h>

#include "core/log.h"

namespace panoweld::gpu {

namespace {
constexpr std::string_view kTarget = "panoweld::gpu";
std::atomic<bool> display_fails{false};

// The context holder reports display and context failures with the EGL call that failed.
bool context_step(const std::string& message) {
    // Goes by the EGL call named in the text: "eglMakeCurrent: ..." gives the prefix "GPU device:
    // ", any other text "no GPU adapter: ".
    return message.find("eglCreateContext") != std::string::npos || message.find("eglMakeCurrent") != std::string::npos;
}
}  // namespace

void fail_display_for_tests(bool fail) { display_fails = fail; }

corvanta::Result<Device> create_device() {
    if (display_fails) return corvanta::fail("no GPU adapter: eglGetPlatformDisplayEXT: EGL_BAD_DISPLAY");
    auto context = corvanta::gpu::HeadlessContext::create();
    if (!context) {
        const auto& cause = context.error().message;
        return corvanta::fail((context_step(cause) ? "GPU device: " : "no GPU adapter: ") + cause);
    }
    Device device;
    device.context = std::move(*context);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on an error, and a std::string must not be built from null.
    device.renderer = renderer ? renderer : "";
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &device.max_texture_size);
    corvanta::log::info(kTarget, "360 stitcher on GL_RENDERER {}", device.renderer);
    return device;
}

}  // namespace panoweld::gpu
