#pragma once
// Value types that message payloads carry: ids, colours, paths and the enumerations of their
// home modules.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"
#include "project/export_enums.h"
#include "project/project_enums.h"
#include "telemetry/sport_type.h"
#include "telemetry/track_id.h"
#include "telemetry/vocabulary.h"
#include "timeline/camera_steer.h"
#include "timeline/camera_types.h"
#include "timeline/clip.h"

namespace corvanta::app {

// The 16-byte id of an overlay element.
using ElementId = telemetry::Uuid;
using TelemetryTrackId = telemetry::TelemetryTrackId;
using ClipId = timeline::ClipId;
// Paths keep the platform's file names byte for byte.
using Path = std::filesystem::path;
using PathList = std::vector<Path>;

// Four 32-bit floats, straight alpha, 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

// A colour of three 32-bit floats (animation track colours).
struct Rgb {
    float r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// Two 64-bit words naming an animation clip (track id, clip id).
struct WordPair {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const WordPair&) const = default;
};

using compositor::layout::OverlayType;
using compositor::style::CompassStyle;
using compositor::style::ElevationGraphStyle;
using compositor::style::ElevationViewRange;
using compositor::style::GForceStyle;
using compositor::style::HrGraphStyle;
using compositor::style::LeanAngleStyle;
using compositor::style::MetricStyle;
using compositor::style::MiniMapRouteWidth;
using compositor::style::MiniMapStyle;
using compositor::style::MotorsportPanelStyle;
using compositor::style::PowerGraphStyle;
using compositor::style::SectorReference;
using compositor::style::SpeedUnit;
using compositor::style::SpeedometerStyle;
// The layout's overall theme: one of the eleven speed gauge looks, which the other kinds follow.
using OverlayTheme = compositor::style::SpeedometerStyle;
using compositor::style::SplitsStyle;
using compositor::style::TileMapStyle;
using compositor::style::UnitFontRole;
using project::ExportFormat;
using project::ExportGraphicsBackend;
using project::ExportQuality;
using project::ExportQualityLevel;
using project::LottiePlaybackMode;
using project::MapOrientation;
using project::OverlayFps;
using project::VisibilityMode;
using telemetry::DisplayAveragingScope;
using telemetry::DisplayAveragingWindow;
using telemetry::SportType;
using timeline::MoveSide;
using timeline::ShotCurve;
using timeline::ShotKey;
using timeline::ShotPresetKind;
using timeline::camera_steer::SteerFeel;

}  // namespace corvanta::app
