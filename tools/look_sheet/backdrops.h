#pragma once
// The footage the look sheet lays its pictures over: a dark ground, a mid grey and a sunlit
// snow scene, composited the way the export lays the overlay on video.
#include <array>
#include <cstdint>
#include <vector>

#include "scenes.h"

namespace corvanta::tools::look_sheet {

enum class Backdrop : std::uint8_t { Dark, Grey, Bright };
inline constexpr const char* kBackdropNames[] = {"dark", "grey", "bright"};
inline constexpr Backdrop kBackdrops[] = {Backdrop::Dark, Backdrop::Grey, Backdrop::Bright};

// The backdrop's R, G, B at (x, y) of a w x h frame.
[[nodiscard]] std::array<std::uint8_t, 3> backdrop_at(Backdrop backdrop, int x, int y, int w, int h);
// One premultiplied overlay pixel over the backdrop's: opaque R, G, B.
[[nodiscard]] std::array<std::uint8_t, 3> over(const std::uint8_t* overlay_rgba, const std::array<std::uint8_t, 3>& under);
// Opaque R, G, B, A: the overlay over the backdrop (premultiplied "over").
[[nodiscard]] std::vector<std::uint8_t> over_backdrop(const Picture& overlay, Backdrop backdrop);

}  // namespace corvanta::tools::look_sheet
