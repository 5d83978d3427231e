#pragma once
// The family of segment-overlay painters a theme belongs to.
#include <cstdint>
#include <string_view>

#include "core/json/enum_table.h"

namespace corvanta::compositor::segment_overlay {

enum class ThemeType : std::uint8_t { Modern, Gradient, LED, Cyberpunk, Minimal, RetroPixel };
inline constexpr std::string_view kThemeTypeTexts[] = {"Modern", "Gradient", "LED", "Cyberpunk", "Minimal", "RetroPixel"};
constexpr json::EnumTable<ThemeType> enum_table(ThemeType) { return {"ThemeType", kThemeTypeTexts}; }

}  // namespace corvanta::compositor::segment_overlay
