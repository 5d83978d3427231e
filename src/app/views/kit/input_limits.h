#pragma once
// Caps on what the kit's text fields accept, in characters.
#include <cstddef>

namespace corvanta::app::views {

inline constexpr std::size_t kFieldMaxChars = 64;
inline constexpr std::size_t kShotNameMaxChars = 256;

}  // namespace corvanta::app::views
