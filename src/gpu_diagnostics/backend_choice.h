#pragma once
// GPU back-end choice at start: hardware OpenGL, or Mesa's software renderer when no hardware
// context can be made or when an earlier run died while building the video shader. Two marker
// files in the roaming folder remember such a crash across runs.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/result.h"

namespace corvanta::gpu_diagnostics {

// The back-end selection variable: "software" forces Mesa's software renderer. Any value the
// user set is left as it is.
inline constexpr const char* kBackendVariable = "CORVANTA_GPU_BACKEND";
inline constexpr const char* kSoftwareValue = "software";
inline constexpr const char* kBuildMarker = "gpu_shader_build_in_progress";
inline constexpr const char* kForceMarker = "gpu_force_dx12";
// A leftover build marker at least this old means the last shader build crashed.
inline constexpr std::chrono::seconds kCrashThreshold{10};

struct AdapterInfo {
    std::string name;    // GL_RENDERER
    std::string driver;  // GL_VERSION (names the driver on Mesa)
};

using Probe = std::function<Result<AdapterInfo>()>;

// Makes a headless OpenGL 4.5 core context (EGL, surfaceless) and fails when none can be made or
// when only a software renderer answers. Everything it creates is released before it returns.
Result<AdapterInfo> probe_hardware_gl();

// `Corvanta` under the roaming data folder; none when that folder is unknown.
std::optional<std::filesystem::path> gpu_marker_dir();

enum class Choice { UserSet, ForcedAfterCrash, NoHardware, Hardware };

struct ChoiceContext {
    std::optional<std::filesystem::path> marker_dir;
    Probe probe;
    std::chrono::system_clock::time_point now;
};

// Runs before any GPU object exists; may set the selection variable to "software".
Choice choose_graphics_backend();
Choice choose_graphics_backend(const ChoiceContext& context);

// True when the selection variable asks for the software renderer (ASCII case ignored).
bool software_selected();

// Writes the build marker around `build` unless software rendering is selected or the marker
// folder is unknown. Marker failures are ignored.
class ShaderBuildMarker {
public:
    explicit ShaderBuildMarker(std::optional<std::filesystem::path> marker_dir = gpu_marker_dir());
    ~ShaderBuildMarker();
    ShaderBuildMarker(const ShaderBuildMarker&) = delete;
    ShaderBuildMarker& operator=(const ShaderBuildMarker&) = delete;

private:
    std::optional<std::filesystem::path> path_;
};

template <typename Build>
auto build_video_pipeline_guarded(Build&& build) -> decltype(build()) {
    ShaderBuildMarker marker;
    return build();
}

}  // namespace corvanta::gpu_diagnostics
