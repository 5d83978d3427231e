#pragma once
// A dual-lens recording made at test time: two coded lens streams in one file under a 360 camera's
// name, one of them overwritten with junk from a given time on, as a damaged card leaves it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace corvanta::test {

// How the lenses are coded: the fastest preset (every picture in decode order is shown in that
// order) or the encoder's default one, whose B-frames are shown after pictures decoded later, as
// cameras record.
enum class LensCoding { NoBFrames, BFrames };

// `seconds` of two 128 px lenses, a keyframe every half second; every packet of lens `broken`
// (0 front, 1 rear) shown from `broken_from` seconds on is overwritten. Empty path when a tool
// failed.
inline std::filesystem::path two_lens_recording(const std::filesystem::path& out, int seconds, std::optional<int> broken = {},
                                                double broken_from = 0, LensCoding coding = LensCoding::NoBFrames) {
    const std::string preset = coding == LensCoding::NoBFrames ? " -preset ultrafast" : " -crf 36";
    const std::string make =
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=128x128:rate=30 -f lavfi -i testsrc=size=128x128:rate=30 -t " +
        std::to_string(seconds) + " -map 0:v -map 1:v -c:v libx264" + preset + " -g 15 -pix_fmt yuv420p -f mp4 '" + out.string() +
        "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return {};
    if (!broken) return out;
    const std::filesystem::path listing = out.string() + ".packets";
    const std::string list = "ffprobe -v error -select_streams v:" + std::to_string(*broken) +
                             " -show_entries packet=pts_time,size,pos -of default=nw=1 '" + out.string() + "' > '" +
                             listing.string() + "'";
    if (std::system(list.c_str()) != 0) return {};
    std::ifstream in(listing);
    std::fstream file(out, std::ios::in | std::ios::out | std::ios::binary);
    std::optional<double> at;
    std::optional<long long> size, pos;
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "pts_time") at = std::stod(value);
        if (key == "size") size = std::stoll(value);
        if (key == "pos") pos = std::stoll(value);
        if (!at || !size || !pos) continue;
        if (*at >= broken_from - 1e-6) {
            file.seekp(*pos);
            file << std::string(static_cast<std::size_t>(*size), '\xff');
        }
        at.reset(), size.reset(), pos.reset();
    }
    std::filesystem::remove(listing);
    return file ? out : std::filesystem::path{};
}

}  // namespace corvanta::test
