/*
 * Picks the preview's render path from the version, vendor and renderer texts of a short-lived
 * OpenGL context. software_preview_required runs the probe once and keeps its answer; probe_reason
 * makes the context and logs the outcome, while software_preview_reason judges the texts alone and
 * needs no context.
 */
#include "video/mpv/driver_check.h"

#include <charconv>
#include <cstdint>
#include <mutex>
#include <optional>

#include "core/log.h"
#include "video/mpv/gl_context.h"

namespace corvanta::video::mpv {

namespace {
constexpr std::string_view k_log = "corvanta::app::video_creation";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// from_chars accepts no leading plus, so one is removed first. The whole piece must be digits that
// fit 32 bits: "2a", an empty piece or an overflow gives nothing.
std::optional<std::uint32_t> parse_u32(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    std::uint32_t v = 0;
    auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    if (ec != std::errc() || p != piece.data() + piece.size()) return std::nullopt;
    return v;
}

bool is_old_intel(std::string_view version, std::string_view vendor) {
    std::size_t start = 0;
    while (start < version.size() && is_space(version[start])) ++start;
    std::size_t end = start;
    while (end < version.size() && !is_space(version[end])) ++end;
    // Only the first word holds the version: "3.1.0 - Build 8.15" gives "3.1.0", so major 3 and
    // minor 1, which is old, as 2.1 is and 3.3 is not. A text starting "OpenGL ES" has no dot in
    // that word and is never old.
    std::string_view word = version.substr(start, end - start);
    auto dot = word.find('.');
    if (dot == std::string_view::npos) return false;
    auto rest = word.substr(dot + 1);
    auto major = parse_u32(word.substr(0, dot));
    auto minor = parse_u32(rest.substr(0, rest.find('.')));
    if (!major || !minor) return false;
    bool old = *major < 3 || (*major == 3 && *minor <= 2);
    return old && vendor.find("Intel") != std::string_view::npos && version.find(" - Build ") != std::string_view::npos;
}

bool is_software_gl(std::string_view renderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(name) != std::string_view::npos) return true;
    return false;
}

SoftwarePreviewReason probe_reason() {
    // Declared before the context so that it is destroyed after it; the order of these two lines
    // matters.
    KeepCurrent keep;
    auto ctx = HeadlessGlContext::create();
    if (!ctx) {
        log::warn(k_log, "[MPV] software-fallback probe could not create GL context: {}", ctx.error().message);
        return SoftwarePreviewReason::None;
    }
    auto reason = software_preview_reason((*ctx)->gl_version(), (*ctx)->gl_vendor(), (*ctx)->gl_renderer());
    if (reason == SoftwarePreviewReason::OldIntelDriver)
        log::warn(k_log, "[MPV] old Intel OpenGL driver detected — using software video render path");
    if (reason == SoftwarePreviewReason::SoftwareGl)
        log::info(k_log, "[MPV] software OpenGL renderer '{}' — using software video render path", (*ctx)->gl_renderer());
    return reason;
}
}  // namespace

SoftwarePreviewReason software_preview_reason(std::string_view gl_version, std::string_view gl_vendor,
                                              std::string_view gl_renderer) {
    // Tested first, so texts that fit both rules are reported as the old Intel driver.
    if (is_old_intel(gl_version, gl_vendor)) return SoftwarePreviewReason::OldIntelDriver;
    if (is_software_gl(gl_renderer)) return SoftwarePreviewReason::SoftwareGl;
    return SoftwarePreviewReason::None;
}

bool is_old_intel_gl_driver() { return probe_reason() != SoftwarePreviewReason::None; }

bool software_preview_required() {
    static std::once_flag once;
    static bool required = false;
    // Threads arriving during the first probe wait for it to finish. A failed context creation is
    // kept as false too and is not tried again.
    std::call_once(once, [] { required = is_old_intel_gl_driver(); });
    return required;
}

}  // namespace corvanta::video::mpv
