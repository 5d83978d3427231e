#pragma once
// A dual-lens recording made at test time: two coded lens streams in one file under a 360 camera's
// name, one of them damaged over a stretch as a failing card leaves it: the bytes inside each of its
// packets overwritten, so the decoder meets bad data and says so.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace corvanta::test {

// How the lenses are coded, at 30 pictures a second: the fastest preset with a keyframe every
// half second (every picture shown in the order it is decoded); x264's default preset (B-frames
// shown after pictures decoded later, a keyframe every 250 pictures, 8.33 s); x265's default
// (B-frames, open groups, the same keyframe spacing). Scene cuts add no keyframes, so the spacing
// is the preset's.
enum class LensCoding { FastestEveryHalfSecond, X264Default, HevcDefault };

inline const char* coding_name(LensCoding c) {
    switch (c) {
        case LensCoding::FastestEveryHalfSecond: return "fastest, a keyframe every 0.5 s";
        case LensCoding::X264Default: return "x264 default";
        case LensCoding::HevcDefault: return "x265 default";
    }
    return "";
}

// The pictures of `lens` (0 front, 1 rear) shown from `from` seconds on, up to `until` (none: to the
// end), damaged.
struct LensBreak {
    int lens = 1;
    double from = 0;
    std::optional<double> until;
};

namespace detail {
inline std::string lens_codec(LensCoding c) {
    switch (c) {
        case LensCoding::FastestEveryHalfSecond: return "-c:v libx264 -preset ultrafast -g 15";
        case LensCoding::X264Default: return "-c:v libx264 -sc_threshold 0";
        case LensCoding::HevcDefault: return "-c:v libx265 -x265-params log-level=error:scenecut=0";
    }
    return {};
}
}  // namespace detail

// A copy of `whole` at `out` with the pictures of `broken` damaged; empty path when a tool failed.
inline std::filesystem::path damaged_copy(const std::filesystem::path& whole, const std::filesystem::path& out,
                                          const LensBreak& broken) {
    std::error_code ec;
    std::filesystem::copy_file(whole, out, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return {};
    const std::filesystem::path listing = out.string() + ".packets";
    const std::string list = "ffprobe -v error -select_streams v:" + std::to_string(broken.lens) +
                             " -show_entries packet=pts_time,size,pos -of default=nw=1 '" + out.string() + "' > '" +
                             listing.string() + "'";
    if (std::system(list.c_str()) != 0) return {};
    std::ifstream in(listing);
    std::fstream file(out, std::ios::in | std::ios::out | std::ios::binary);
    std::optional<double> at;
    std::optional<long long> size_of, pos;
    std::uint32_t noise = 2463534242u;  // the same bytes every run
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "pts_time") at = std::stod(value);
        if (key == "size") size_of = std::stoll(value);
        if (key == "pos") pos = std::stoll(value);
        if (!at || !size_of || !pos) continue;
        if (*at >= broken.from - 1e-6 && (!broken.until || *at < *broken.until - 1e-6)) {
            // The unit's length and header stay: the decoder reads into the picture and fails there.
            const long long kept = std::min<long long>(8, *size_of / 2);
            std::string junk(static_cast<std::size_t>(*size_of - kept), '\0');
            for (char& c : junk) {
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                c = static_cast<char>(noise & 0xff);
            }
            file.seekp(*pos + kept);
            file << junk;
        }
        at.reset(), size_of.reset(), pos.reset();
    }
    std::filesystem::remove(listing);
    return file ? out : std::filesystem::path{};
}

// `seconds` of two `size` px lenses, damaged as `broken` says; empty path when a tool failed.
inline std::filesystem::path two_lens_recording(const std::filesystem::path& out, int seconds, LensCoding coding,
                                                std::optional<LensBreak> broken = {}, int size = 128) {
    const std::string side = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path whole = broken ? std::filesystem::path(out.string() + ".whole.mp4") : out;
    const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + side +
                             ":rate=30 -f lavfi -i testsrc=size=" + side + ":rate=30 -t " + std::to_string(seconds) +
                             " -map 0:v -map 1:v " + detail::lens_codec(coding) + " -pix_fmt yuv420p -f mp4 '" + whole.string() +
                             "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return {};
    if (!broken) return out;
    auto damaged = damaged_copy(whole, out, *broken);
    std::filesystem::remove(whole);
    return damaged;
}

// Each picture of a lens as ffmpeg decodes it on one thread: its time and a hash of its pixels.
inline std::map<double, std::string> lens_pictures(const std::filesystem::path& file, int lens) {
    auto run = platform::run_process({"ffmpeg", "-nostdin", "-v", "quiet", "-threads", "1", "-i", file.string(), "-map",
                                      "0:v:" + std::to_string(lens), "-fps_mode", "passthrough", "-f", "framemd5", "-"});
    std::map<double, std::string> out;
    if (!run) return out;
    std::istringstream lines(run->stdout_text);
    double tick = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#tb 0: 1/", 0) == 0) tick = 1.0 / std::stod(line.substr(9));
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string stream, pts, dts, duration, size, hash;
        std::getline(fields, stream, ','), std::getline(fields, pts, ','), std::getline(fields, dts, ',');
        std::getline(fields, duration, ','), std::getline(fields, size, ','), std::getline(fields, hash);
        out[std::stod(pts) * tick] = hash;
    }
    return out;
}

// Where the damage really is: the first and the last picture of the lens that is not as in the
// whole recording (changed or missing), in seconds.
struct Changed {
    double first = 0, last = 0;
};
inline std::optional<Changed> changed_pictures(const std::map<double, std::string>& whole, const std::filesystem::path& damaged,
                                               int lens) {
    const auto seen = lens_pictures(damaged, lens);
    std::optional<Changed> out;
    for (const auto& [at, hash] : whole) {
        const auto it = seen.find(at);
        if (it != seen.end() && it->second == hash) continue;
        if (!out) out = Changed{at, at};
        out->last = at;
    }
    return out;
}

}  // namespace corvanta::test
