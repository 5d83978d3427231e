#pragma once
// Export settings kept in the preferences, so the export dialog reopens with the same choices.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/json/record.h"
#include "project/export_enums.h"

namespace corvanta::preferences {

struct LastExportSettings {
    project::ExportFormat format = project::ExportFormat::Mp4H264;
    project::ExportQuality quality = project::ExportQuality::Medium1080p;
    project::ExportQualityLevel quality_level = project::ExportQualityLevel::Maximum;
    bool use_trim_points = true;
    bool hardware_acceleration = true;
    std::optional<std::uint32_t> custom_bitrate;
    bool include_map = true;
    project::MapOrientation map_orientation = project::MapOrientation::FollowDirection;
    project::OverlayFps overlay_fps = project::OverlayFps::Fps30;
    bool preserve_hdr = false;
    float audio_volume = 1.0f;  // not clamped here; the export dialog clamps to 0..1
    bool audio_muted = false;
    std::uint32_t speed = 1;  // the factor: 1, 2, 4, 8 or 16 (any other reads as 1)
    bool operator==(const LastExportSettings&) const = default;
};

struct ExportPreferences {
    std::optional<std::filesystem::path> output_dir;
    std::optional<LastExportSettings> last_settings;
    project::ExportGraphicsBackend graphics_backend = project::ExportGraphicsBackend::Auto;
    bool operator==(const ExportPreferences&) const = default;
};

const json::RecordSpec<LastExportSettings>& record_spec(const LastExportSettings*);
const json::RecordSpec<ExportPreferences>& record_spec(const ExportPreferences*);

}  // namespace corvanta::preferences
