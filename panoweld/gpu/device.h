#pragma once
// The stitcher's own GPU device: a surfaceless EGL context with OpenGL 4.5 core, current on the
// thread that creates it (the export's thread). The software renderer counts as a device.
#include <memory>
#include <string>

#include "core/result.h"
#include "gpu/context.h"

namespace panoweld::gpu {

struct Device {
    std::unique_ptr<corvanta::gpu::HeadlessContext> context;
    std::string renderer;      // GL_RENDERER
    int max_texture_size = 0;  // GL_MAX_TEXTURE_SIZE
};

// "no GPU adapter: <EGL error>" when no EGL display can be had, "GPU device: <EGL error>" when the
// context is refused.
corvanta::Result<Device> create_device();

// Test hook: make the display step fail as on a machine without one.
void fail_display_for_tests(bool fail);

}  // namespace panoweld::gpu
