#pragma once
// Whether the preview must use libmpv's software renderer: decided once per process.
#include <string>
#include <string_view>

namespace corvanta::video::mpv {

enum class SoftwarePreviewReason { None, OldIntelDriver, SoftwareGl };

// The rule itself: an Intel Windows-style driver of OpenGL 3.2 or older (" - Build " in the
// version text), or a software OpenGL renderer (llvmpipe, softpipe, swrast), on which libmpv's
// software API is several times faster than its OpenGL one.
[[nodiscard]] SoftwarePreviewReason software_preview_reason(std::string_view gl_version, std::string_view gl_vendor,
                                                            std::string_view gl_renderer);

// Probes a context of its own: true for either reason above; a context that cannot be created
// counts as a usable driver.
[[nodiscard]] bool is_old_intel_gl_driver();

// The probe's answer, computed on the first call from any thread and cached.
[[nodiscard]] bool software_preview_required();

}  // namespace corvanta::video::mpv
