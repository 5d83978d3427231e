/*
 * Defines the export choices as one-byte enumerations, each paired with an array of texts and an
 * enum_table overload that returns that array under the enumeration's name. The overload's
 * parameter is unnamed, so only its type matters and generic code can reach the table from a
 * value. Texts stand in enumerator order, so an enumerator added, removed or moved needs the same
 * change in its array.
 */
#pragma once
// Export settings enumerations.
// Each enumeration has one text table, used by the writer and every reader (core/json/enum_table.h).
#include <cstdint>
#include <string_view>

#include "core/json/enum_table.h"

namespace corvanta::project {

enum class ExportFormat : std::uint8_t { Mp4H264, Mp4H265, MovProRes, OverlayOnlyProRes4444, OverlayOnlyPngSequence };
// MovProRes has the value 2 and its text is at index 2. The length comes from the initialiser, so
// this declaration does not check it against the number of enumerators.
inline constexpr std::string_view kExportFormatTexts[] = {"Mp4H264", "Mp4H265", "MovProRes", "OverlayOnlyProRes4444",
                                                          "OverlayOnlyPngSequence"};
constexpr json::EnumTable<ExportFormat> enum_table(ExportFormat) { return {"ExportFormat", kExportFormatTexts}; }

enum class ExportQuality : std::uint8_t { Low720p, Medium1080p, High1080p, High1440p, Ultra4K };
inline constexpr std::string_view kExportQualityTexts[] = {"Low720p", "Medium1080p", "High1080p", "High1440p", "Ultra4K"};
constexpr json::EnumTable<ExportQuality> enum_table(ExportQuality) { return {"ExportQuality", kExportQualityTexts}; }

enum class ExportQualityLevel : std::uint8_t { Smallest, Small, Balanced, High, Maximum };
inline constexpr std::string_view kExportQualityLevelTexts[] = {"Smallest", "Small", "Balanced", "High", "Maximum"};
// QualityLevel below is an alias of the same type, so it resolves to this overload too.
constexpr json::EnumTable<ExportQualityLevel> enum_table(ExportQualityLevel) {
    return {"ExportQualityLevel", kExportQualityLevelTexts};
}
using QualityLevel = ExportQualityLevel;

// Frame rate of the rendered overlays.
enum class OverlayFps : std::uint8_t { Fps24, Fps25, Fps30, Fps50, Fps60 };
inline constexpr std::string_view kOverlayFpsTexts[] = {"Fps24", "Fps25", "Fps30", "Fps50", "Fps60"};
constexpr json::EnumTable<OverlayFps> enum_table(OverlayFps) { return {"OverlayFps", kOverlayFpsTexts}; }
using ExportFrameRate = OverlayFps;

enum class MapOrientation : std::uint8_t { FollowDirection, NorthUp };
inline constexpr std::string_view kMapOrientationTexts[] = {"FollowDirection", "NorthUp"};
constexpr json::EnumTable<MapOrientation> enum_table(MapOrientation) { return {"MapOrientation", kMapOrientationTexts}; }

// Kept for file compatibility: every value renders through the GL path here.
enum class ExportGraphicsBackend : std::uint8_t { Auto, Dx12, Vulkan };
inline constexpr std::string_view kExportGraphicsBackendTexts[] = {"Auto", "Dx12", "Vulkan"};
constexpr json::EnumTable<ExportGraphicsBackend> enum_table(ExportGraphicsBackend) {
    return {"ExportGraphicsBackend", kExportGraphicsBackendTexts};
}
using GraphicsBackend = ExportGraphicsBackend;

}  // namespace corvanta::project
