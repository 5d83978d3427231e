#pragma once
// Small types of the shell that no subsystem owns: payloads the messages carry and members of
// AppState, with the names the messages use for the subsystems' own types.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/message/overlay_option_toggle.h"
#include "app/message/payload_types.h"
#include "app/message/shared_rig.h"
#include "compositor/graphs/composed_tile_map.h"
#include "compositor/style_records/style_override.h"
#include "compositor/style_records/theme_type.h"
#include "kelvo/overlay_dsl/parameter_value.h"
#include "strava/activity_records.h"
#include "strava/oauth/config.h"
#include "strava/token_records.h"
#include "telemetry/point.h"
#include "video/embedded_gps/dji_mp4.h"
#include "video/embedded_gps/embedded_gps.h"
#include "video/insv_frames/lens_damage.h"

namespace corvanta::compositor::overlay_records {
struct KelvoPresetRecord;  // carried by the Kelvo preset listing's message
}  // namespace corvanta::compositor::overlay_records

namespace corvanta::app {

using compositor::segment_overlay::ThemeType;
using compositor::style::StyleOverride;
class Message;

// ---- message payloads -------------------------------------------------------------------

// The ride graph metric of the sync-to-map modal.
enum class SyncGraphMetric : std::uint8_t { Elevation = 0, Speed = 1, Power = 2 };

// The outcome of lining up the two lenses of a recording: lens B's extra turn
// Rx(pitch) * Ry(yaw) * Rz(roll) in degrees, the size of the correction in degrees and how well the
// seam matched before and after.
struct LensAlignment {
    double yaw = 0, pitch = 0, roll = 0;
    double degrees = 0, overlap_before = 0, overlap_after = 0;
};

// Embedded GPS of a clip and the DJI MP4 probe's outcome (its two variants keep the names the
// messages use).
using DecodedEmbeddedTelemetry = video::embedded_gps::EmbeddedGpsData;
using DjiRoute = video::embedded_gps::dji_mp4::Decoded;
using DjiMetadata = video::embedded_gps::dji_mp4::MetadataOnly;

// A preview picture (animation thumbnails): RGBA8 pixels.
struct PreviewImage {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

// A composed raster map (the sync-to-map modal's map).
using ComposedTileMap = compositor::drawing::tilemap::ComposedTileMap;

// A composed sync map and the fetch it answers.
struct ComposedSyncMap {
    ComposedTileMap image;
    std::uint64_t generation = 0;
};

// A left press on a row of the active overlays list, as its drag handle publishes it: the
// overlay, the pointer, the row's bounds and the visible part of "active-overlays-scroll", all in
// window coordinates.
struct ListDragStart {
    ElementId id;
    float pointer_x = 0, pointer_y = 0;
    float row_x = 0, row_y = 0, row_width = 0, row_height = 0;
    float viewport_x = 0, viewport_y = 0, viewport_width = 0, viewport_height = 0;
};

// A drag in the active overlays list, kept by the list-drag handlers; the list view reads it.
struct OverlayListDrag {
    ListDragStart start;
    std::vector<ElementId> snapshot;  // the listed ids at the start, topmost first
    std::size_t source_index = 0, target_index = 0;
    float pointer_start_y = 0, pointer_y = 0;
    float scroll_start = 0;
    bool moved = false;  // the pointer travelled far enough for the drag to count
};

// The overlay list's viewport.
struct ListViewport {
    float x = 0, y = 0, width = 0, height = 0;
    float offset = 0, content_height = 0;
};

// The payload of a Kelvo parameter change: the document's own parameter value.
using KelvoParameterValue = ::kelvo::overlay_dsl::ParameterValue;

// ---- AppState members -------------------------------------------------------------------

// Strava link state; Connected and LoadingActivity count as connected. The values are the panel's.
enum class StravaConnectionKind : std::uint8_t {
    Connected = 0,
    LoadingActivity = 1,
    Disconnected = 2,
    Connecting = 3,
    Error = 5
};
struct StravaConnection {
    StravaConnectionKind kind = StravaConnectionKind::Disconnected;
    bool loading_activities = false;
    std::string error;
    // Connected and LoadingActivity: the signed-in athlete's tokens, the shown month, the page.
    std::optional<::corvanta::strava::TokenResponse> tokens;
    std::string athlete_firstname, athlete_lastname;
    std::int32_t year = 1970;
    std::uint32_t month = 1;
    std::uint32_t page = 1;
    // The shown month's activities in the order received; has_more: the last page was full.
    std::vector<::corvanta::strava::ActivityResponse> activities;
    bool has_more = false;
    // The activity picked for loading (LoadingActivity: the one being loaded).
    std::optional<std::uint64_t> selected_activity;
    // An activity load that failed while the sign-in holds: the panel says why and Retry asks again.
    struct FailedLoad {
        std::uint64_t activity_id = 0;
        std::string reason;   // in words
        bool picked = false;  // picked in the list (else fetched again for the project)
    };
    std::optional<FailedLoad> failed_load;
    // No keyring kept the sign-in: it lasts until the editor closes.
    bool signed_in_for_this_run_only = false;
    bool connected() const { return kind == StravaConnectionKind::Connected || kind == StravaConnectionKind::LoadingActivity; }
};

// The editor's one transient notice: a text, an optional button (label and the message it
// sends) and a kind. Kind 0 success, 1 error, 2 warning; other values draw as a warning.
enum class NoticeKind : std::uint8_t { Success = 0, Error = 1, Warning = 2 };
// The damaged stretches of a 360 recording's lenses, empty when both are whole.
using LensDamageList = std::vector<video::insv_frames::LensDamage>;

struct StatusNotice {
    std::string text;
    std::optional<std::string> action_label;
    std::shared_ptr<const Message> action_message{};
    NoticeKind kind = NoticeKind::Success;
    std::uint64_t sequence = 0;  // restarts the expiry timer for every new notice
    bool stays = false;          // shown until dismissed: what is wrong with a file the user must see
    // A lasting notice is about the open project and goes when it closes; one about a file of it
    // also goes when no clip holds that file any more.
    std::optional<std::filesystem::path> about_file{};
    // About a file the project could not take (`about_file` names it): it goes with the project, or
    // when another video joins it.
    bool refused_file = false;
};

}  // namespace corvanta::app
