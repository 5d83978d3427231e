#pragma once
// A clip whose every picture carries its own frame number: sixteen black or white blocks across
// the top (bit 0 on the left), big enough to survive the encoder and any scaling the preview does.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <vector>

namespace corvanta::testing {

inline constexpr int kCodeBits = 16;

// A 30 fps H.264 clip of the test pattern with the frame code over its top; false when ffmpeg fails.
// The codes start at `first_code`, so that clips of one timeline tell each other apart.
inline bool write_coded_clip(const std::filesystem::path& out, int width, int height, double seconds, int first_code = 0) {
    const int band = height / 9;
    const std::string graph = fmt::format(
        "testsrc2=size={0}x{1}:rate=30:duration={2}[bg];"
        "color=black:size={3}x1:rate=30:duration={2},format=gray,"
        "geq=lum='if(mod(floor((N+{5})/pow(2\\,X))\\,2)\\,255\\,0)',scale={0}:{4}:flags=neighbor,format=yuv420p[code];"
        "[bg][code]overlay=0:0",
        width, height, seconds, kCodeBits, band, first_code);
    const std::string cmd = fmt::format(
        "ffmpeg -nostdin -v error -y -filter_complex \"{}\" -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p '{}' "
        ">/dev/null 2>&1",
        graph, out.string());
    return std::system(cmd.c_str()) == 0;
}

// The frame number a picture of such a clip shows (B, G, R, A bytes, top row first); none when a
// block is neither clearly black nor clearly white.
inline std::optional<int> read_frame_code(const std::vector<std::uint8_t>& bgra, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || bgra.size() < std::size_t(width) * height * 4) return std::nullopt;
    const std::uint32_t y = height / 18;  // the middle of the band
    int code = 0;
    for (int bit = 0; bit < kCodeBits; ++bit) {
        const std::uint32_t x = static_cast<std::uint32_t>((bit + 0.5) * width / kCodeBits);
        const std::uint8_t g = bgra[(std::size_t(y) * width + x) * 4 + 1];
        if (g > 160)
            code |= 1 << bit;
        else if (g > 96)
            return std::nullopt;
    }
    return code;
}

}  // namespace corvanta::testing
