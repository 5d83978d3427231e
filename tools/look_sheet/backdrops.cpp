#include "backdrops.h"

#include <algorithm>
#include <cmath>

namespace corvanta::tools::look_sheet {

namespace {

std::uint8_t to_byte(double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// A sunlit scene: pale sky, bright snow and sunlit rock, with some texture so thin lines must
// hold their own against changing ground.
std::array<std::uint8_t, 3> bright_at(int x, int y, int w, int h) {
    const double u = double(x) / std::max(1, w), v = double(y) / std::max(1, h);
    const double horizon = 0.42 + 0.06 * std::sin(u * 9.0) + 0.03 * std::sin(u * 31.0);
    const double grain = 6.0 * std::sin(x * 0.37 + y * 0.11) * std::cos(y * 0.23 - x * 0.05);
    if (v < horizon) {
        const double t = v / horizon;
        return {to_byte(190 + 50 * t + grain), to_byte(215 + 30 * t + grain), to_byte(245 + 8 * t + grain)};
    }
    const double rock = 0.5 + 0.5 * std::sin(u * 23.0 + v * 17.0) * std::sin(v * 41.0 - u * 7.0);
    const double snow = 235 + 15 * (1 - rock);
    return {to_byte(snow - 40 * rock + grain), to_byte(snow - 45 * rock + grain), to_byte(snow - 55 * rock + grain)};
}

}  // namespace

std::array<std::uint8_t, 3> backdrop_at(Backdrop b, int x, int y, int w, int h) {
    switch (b) {
        case Backdrop::Dark: return {18, 20, 24};
        case Backdrop::Grey: return {128, 128, 128};
        case Backdrop::Bright: return bright_at(x, y, w, h);
    }
    return {128, 128, 128};
}

std::array<std::uint8_t, 3> over(const std::uint8_t* p, const std::array<std::uint8_t, 3>& under) {
    const int a = p[3];
    // As the export lays the overlay on video: a channel above alpha is light the look adds (the
    // flame's glow), kept and only held at white.
    std::array<std::uint8_t, 3> out{};
    for (int c = 0; c < 3; ++c) out[c] = std::uint8_t(std::min(255, p[c] + (under[c] * (255 - a) + 127) / 255));
    return out;
}

std::vector<std::uint8_t> over_backdrop(const Picture& overlay, Backdrop backdrop) {
    std::vector<std::uint8_t> out(std::size_t(overlay.width) * overlay.height * 4);
    for (int y = 0; y < overlay.height; ++y)
        for (int x = 0; x < overlay.width; ++x) {
            const std::size_t i = (std::size_t(y) * overlay.width + x) * 4;
            const auto c = over(&overlay.rgba[i], backdrop_at(backdrop, x, y, overlay.width, overlay.height));
            std::copy(c.begin(), c.end(), &out[i]);
            out[i + 3] = 255;
        }
    return out;
}

}  // namespace corvanta::tools::look_sheet
