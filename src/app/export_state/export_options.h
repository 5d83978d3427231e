#pragma once
// Names, labels and numbers of the export settings, one table each.
#include <cstdint>
#include <string_view>

#include "export/export_job.h"
#include "project/export_enums.h"

namespace corvanta::app {

struct ExportDialogState;

using project::ExportFormat;
using project::ExportQuality;
using project::ExportQualityLevel;
using project::OverlayFps;

inline constexpr ExportFormat kExportFormats[] = {ExportFormat::Mp4H264, ExportFormat::Mp4H265, ExportFormat::MovProRes,
                                                  ExportFormat::OverlayOnlyProRes4444, ExportFormat::OverlayOnlyPngSequence};
inline constexpr ExportQuality kExportQualities[] = {ExportQuality::Low720p, ExportQuality::Medium1080p, ExportQuality::High1080p,
                                                     ExportQuality::High1440p, ExportQuality::Ultra4K};
inline constexpr OverlayFps kOverlayFpsChoices[] = {OverlayFps::Fps24, OverlayFps::Fps25, OverlayFps::Fps30, OverlayFps::Fps50,
                                                    OverlayFps::Fps60};

[[nodiscard]] bool is_overlay_only(ExportFormat f) noexcept;
// "Mp4H264" ...: the variant names of analytics and breadcrumbs.
[[nodiscard]] std::string_view format_name(ExportFormat f) noexcept;
// "MP4 (H.264)" ...
[[nodiscard]] std::string_view format_label(ExportFormat f) noexcept;
// "mp4" or "mov"; empty for the PNG sequence folder.
[[nodiscard]] std::string_view format_extension(ExportFormat f) noexcept;

[[nodiscard]] std::string_view quality_name(ExportQuality q) noexcept;
[[nodiscard]] std::string_view quality_label(ExportQuality q) noexcept;
// Nominal video bit rate of the size estimate, bits per second.
[[nodiscard]] std::uint64_t quality_nominal_bitrate(ExportQuality q) noexcept;

// The frame size a quality exports at (720p, 1080p, 1440p, 4K) and its encoder tier (0 to 2).
[[nodiscard]] export_::ExportResolution quality_resolution(ExportQuality q) noexcept;
[[nodiscard]] std::uint8_t quality_tier(ExportQuality q) noexcept;

[[nodiscard]] std::string_view quality_level_label(ExportQualityLevel l) noexcept;
[[nodiscard]] std::string_view quality_level_hint(ExportQualityLevel l) noexcept;
[[nodiscard]] double quality_level_factor(ExportQualityLevel l) noexcept;

[[nodiscard]] std::string_view overlay_fps_label(OverlayFps f) noexcept;
[[nodiscard]] double overlay_fps_value(OverlayFps f) noexcept;

// Index 0..4: "1x" ... "16x"; an index past the end reads as the last.
[[nodiscard]] std::string_view speed_label(std::uint8_t index) noexcept;
[[nodiscard]] double speed_factor(std::uint8_t index) noexcept;
// The index of a speed factor; 0 (1x) for a factor the dialog does not offer.
[[nodiscard]] std::uint8_t speed_index(double factor) noexcept;

// "auto", "dx12", "vulkan": the analytics and log words of the stored back-end choice.
[[nodiscard]] std::string_view graphics_backend_word(project::ExportGraphicsBackend b) noexcept;

// Encoder settings of the dialog's choices.
struct EncodingChoice {
    export_::ExportResolution resolution;
    std::uint8_t quality_tier = 0;
    std::uint8_t nvenc_preset = 0;
    double bitrate_scale = 1.0;
};
[[nodiscard]] EncodingChoice encoding_choice(const ExportDialogState& dialog, bool has_360_clip);

}  // namespace corvanta::app
