/*
 * Logs five info records in a fixed order: application version, host, FFmpeg version words, then
 * the files that FFmpeg and libmpv were loaded from. The two file records come from asking the
 * dynamic loader about libraries already in the process. A library that can't be located is logged
 * as "<unknown>", so a failed lookup doesn't stop the records after it.
 */
#include "video_diagnostics/startup_diagnostics.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "core/log.h"

#ifndef CORVANTA_VERSION
// Stands in when the build passes no CORVANTA_VERSION.
#define CORVANTA_VERSION "0.0.0"
#endif

namespace corvanta::video_diagnostics {
namespace {
constexpr const char* kTarget = "corvanta::video_diagnostics";

// Sonames of the FFmpeg 5 to 7 and libmpv generations.
constexpr std::string_view kAvutilCandidates[] = {"libavutil.so.57", "libavutil.so.58", "libavutil.so.59"};
constexpr std::string_view kMpvCandidates[] = {"libmpv.so.2", "libmpv.so.1"};

std::string_view arch() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#else
    return "unknown";
#endif
}
}  // namespace

// For example, 0x3B0864 gives 59.8.100: 0x3B is 59, 0x08 is 8 and 0x64 is 100.
std::string format_version_word(std::uint32_t word) {
    return fmt::format("{}.{}.{}", word >> 16, (word >> 8) & 0xFF, word & 0xFF);
}

std::optional<std::string> module_path_of_symbol(std::string_view symbol, std::span<const std::string_view> candidates) {
    const std::string sym(symbol);
    for (std::string_view candidate : candidates) {
        const std::string name(candidate);
        // With RTLD_NOLOAD, dlopen returns null for a library that isn't resident, which moves the
        // search on to the next candidate.
        void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!handle) continue;
        void* address = ::dlsym(handle, sym.c_str());
        Dl_info info{};
        const bool found = address && ::dladdr(address, &info) != 0 && info.dli_fname && *info.dli_fname;
        // Copied before dlclose, because dli_fname points into memory owned by the loader.
        std::string path = found ? info.dli_fname : "";
        ::dlclose(handle);  // drops only the reference RTLD_NOLOAD added
        if (found) return path;
    }
    return std::nullopt;
}

void log_startup_diagnostics() {
    log::event(log::Level::Info, kTarget, "video subsystem diagnostics starting", {{"version", CORVANTA_VERSION}});
    log::event(log::Level::Info, kTarget, "host system", {{"os", "linux"}, {"arch", arch()}});
    log::event(log::Level::Info, kTarget, "ffmpeg versions",
               {{"avformat", format_version_word(avformat_version())},
                {"avcodec", format_version_word(avcodec_version())},
                {"avutil", format_version_word(avutil_version())}});
    log::event(log::Level::Info, kTarget, "ffmpeg loaded from",
               {{"path", module_path_of_symbol("av_version_info", kAvutilCandidates).value_or("<unknown>")}});
    log::event(log::Level::Info, kTarget, "libmpv loaded from",
               {{"path", module_path_of_symbol("mpv_create", kMpvCandidates).value_or("<unknown>")}});
}

}  // namespace corvanta::video_diagnostics
