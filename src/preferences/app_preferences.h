#pragma once
// The preferences document (preferences.json): records, reader and writer. Every key is always
// written (null when absent); every key may be missing on reading and takes its default, so `{}`
// and `[]` read as the default preferences. Locating, loading and saving the file is the
// preferences file service's job.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/date_time.h"
#include "core/json/record.h"
#include "core/result.h"
#include "preferences/export_preferences.h"
#include "project/camera_enums.h"
#include "project/camera_shot.h"
#include "project/project_enums.h"

namespace corvanta::preferences {

inline constexpr std::uint32_t kPreferencesVersion = 10;
// The terms version the editor asks the user to accept.
inline constexpr std::string_view kLegalVersion = "1.0";

struct UiPreferences {
    float left_sidebar_width = 280.0f;
    float right_sidebar_width = 240.0f;
    project::DisplayUnitSystem unit_system = project::DisplayUnitSystem::Imperial;
    bool show_playhead_centiseconds = false;
    bool camera_keyframes = false;
    project::SteerFeel steer_feel = project::SteerFeel::Normal;
    std::optional<std::uint16_t> ftp;
    std::optional<std::uint16_t> cp;
    std::optional<std::uint32_t> w_prime;
    std::optional<std::uint8_t> max_hr;
    std::optional<std::int8_t> max_hr_offset;
    std::optional<float> rider_weight_kg;
    std::optional<std::string> accent_color_hex;
    std::optional<std::string> custom_accent_color_hex;
    std::optional<std::string> gradient_accent_color_hex;
    std::optional<std::string> custom_gradient_accent_color_hex;
    bool welcome_tour_completed = false;
    bool editor_tour_completed = false;
    bool sync_tour_completed = false;
    bool auto_sync_hint_seen = false;
    bool auto_sync_failure_hint_seen = false;
    bool auto_sync_on_import = false;
    bool auto_enable_strava_segments_on_import = true;
    bool operator==(const UiPreferences&) const = default;
};

struct LegalAcceptance {
    bool accepted = false;
    std::optional<json::DateTime> accepted_at;
    std::string accepted_version;
    bool operator==(const LegalAcceptance&) const = default;
};

struct LabsSettings {
    bool multi_track_telemetry = false;
    bool operator==(const LabsSettings&) const = default;
};

struct RecentProject {
    std::filesystem::path path;
    std::string name;
    json::DateTime last_opened{};
    bool operator==(const RecentProject&) const = default;
};

struct AppPreferences {
    std::uint32_t version = kPreferencesVersion;
    UiPreferences ui;
    ExportPreferences export_;  // key "export"
    LabsSettings labs;
    LegalAcceptance legal;
    std::vector<RecentProject> recent_projects;  // most recent first
    std::optional<std::string> last_seen_version;
    std::vector<project::ProjectCameraShot> my_shots;
    bool operator==(const AppPreferences&) const = default;
};

const json::RecordSpec<UiPreferences>& record_spec(const UiPreferences*);
const json::RecordSpec<LegalAcceptance>& record_spec(const LegalAcceptance*);
const json::RecordSpec<LabsSettings>& record_spec(const LabsSettings*);
const json::RecordSpec<RecentProject>& record_spec(const RecentProject*);
const json::RecordSpec<AppPreferences>& record_spec(const AppPreferences*);

// Reads a whole preferences document. The error text carries the line and column
// ("unknown variant `Metric`, expected `metric` or `imperial` at line 4 column 28").
Result<AppPreferences> read_preferences(std::string_view json);

// The document bytes (pretty, no final line feed), or the write error.
Result<std::string> write_preferences(const AppPreferences& prefs);

}  // namespace corvanta::preferences
