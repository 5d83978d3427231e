/*
 * Decides through environment variables whether OpenGL runs on hardware or on Mesa's software
 * renderer. A back-end variable that is already set ends the decision; otherwise a crash
 * remembered on disk is looked at, and the hardware probe comes last. ShaderBuildMarker keeps a
 * file on disk for as long as it lives, so a process that dies meanwhile leaves it behind, and a
 * later start turns it into the lasting force marker.
 */
#include "gpu_diagnostics/backend_choice.h"

#include <cstdlib>
#include <fstream>

#include "core/log.h"
#include "platform/folders.h"

namespace corvanta::gpu_diagnostics {
namespace {
constexpr const char* kTarget = "corvanta::gpu_diagnostics";

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void select_software() {
    ::setenv(kBackendVariable, kSoftwareValue, 1);
    // Mesa's own switch; a value the user gave it stays.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
}

// A build marker old enough to mean a crash becomes the force marker.
void promote_stale_build_marker(const std::filesystem::path& dir, std::chrono::system_clock::time_point now) {
    const auto building = dir / kBuildMarker;
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(building, ec);
    if (ec) return;
    const auto written_at = std::chrono::file_clock::to_sys(written);
    // A marker dated in the future (the clock was set back) or younger than the threshold is left
    // alone. One written 4 s ago may belong to another instance that is still building; one
    // written 60 s ago counts as a crash.
    if (written_at > now || now - written_at < kCrashThreshold) return;
    // A single rename clears the build marker and sets the force marker, so one crash is not
    // promoted twice.
    std::filesystem::rename(building, dir / kForceMarker, ec);
    if (ec) return;
    log::error(kTarget,
               "graphics backend: the app crashed building a video shader last run, switching this PC to software rendering");
}
}  // namespace

std::optional<std::filesystem::path> gpu_marker_dir() {
    const auto base = platform::roaming_data_dir();
    if (base.empty()) return std::nullopt;
    return base / "Corvanta";
}

bool software_selected() {
    const char* v = std::getenv(kBackendVariable);
    return v && iequals(v, kSoftwareValue);
}

Choice choose_graphics_backend() {
    return choose_graphics_backend(ChoiceContext{gpu_marker_dir(), &probe_hardware_gl, std::chrono::system_clock::now()});
}

Choice choose_graphics_backend(const ChoiceContext& ctx) {
    // Any value counts as set, even an empty one, and then neither the markers nor the probe are
    // looked at.
    if (const char* preset = std::getenv(kBackendVariable)) {
        log::event(log::Level::Info, kTarget, fmt::format("graphics backend: {} already set, honouring it", kBackendVariable),
                   {{"backend", preset}});
        if (software_selected()) ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        return Choice::UserSet;
    }
    if (ctx.marker_dir) {
        // Promotion runs before the force marker is looked for, so a crash in the last run already
        // counts for this start.
        promote_stale_build_marker(*ctx.marker_dir, ctx.now);
        const auto force = *ctx.marker_dir / kForceMarker;
        std::error_code ec;
        if (std::filesystem::exists(force, ec)) {
            select_software();
            log::warn(kTarget, "graphics backend: software rendering forced after an earlier shader crash (delete {} to undo)",
                      force.string());
            return Choice::ForcedAfterCrash;
        }
    }
    // A context without a probe function is treated like a failed probe and ends in software
    // rendering.
    auto adapter = ctx.probe ? ctx.probe() : Result<AdapterInfo>(fail("no probe"));
    if (!adapter) {
        select_software();
        log::event(log::Level::Warn, kTarget,
                   fmt::format("graphics backend: hardware OpenGL unavailable, falling back to software rendering ({}={})",
                               kBackendVariable, kSoftwareValue),
                   {{"error", adapter.error().message}});
        return Choice::NoHardware;
    }
    log::event(log::Level::Info, kTarget, "graphics backend: hardware OpenGL available, keeping default (hardware primary)",
               {{"adapter", adapter->name}, {"driver", adapter->driver}});
    return Choice::Hardware;
}

ShaderBuildMarker::ShaderBuildMarker(std::optional<std::filesystem::path> marker_dir) {
    // path_ stays empty on this way out, which tells the destructor that there is no marker of its
    // own to remove.
    if (software_selected() || !marker_dir) return;
    std::error_code ec;
    std::filesystem::create_directories(*marker_dir, ec);
    path_ = *marker_dir / kBuildMarker;
    std::ofstream touch(*path_, std::ios::binary | std::ios::trunc);
}

// Runs as well when the build returns an error or an exception unwinds the scope, so an ordinary
// failure does not look like a crash later.
ShaderBuildMarker::~ShaderBuildMarker() {
    if (!path_) return;
    std::error_code ec;
    std::filesystem::remove(*path_, ec);
}

}  // namespace corvanta::gpu_diagnostics
