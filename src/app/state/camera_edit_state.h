#pragma once
// What the 360 camera handlers keep between messages: the recordings' rigs and what failed to read,
// the selected Shot or stop, a camera-lane key drag, the copied Shot, steering and its take, the
// picture drag and menu, the Moves tab's drag, pictures and preview, and the recording times the
// rigs report.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/camera_moves/move_library.h"
#include "app/message/shared_rig.h"
#include "timeline/camera_types.h"
#include "timeline/clip.h"
#include "timeline/steering.h"
#include "ui/image.h"
#include "video/insv_frames/lens_damage.h"

namespace corvanta::app {

enum class CameraSelectionKind : std::uint8_t { None, Shot, Stop };

struct CameraSelection {
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
    CameraSelectionKind kind = CameraSelectionKind::None;
    std::size_t stop = 0;
    friend bool operator==(const CameraSelection&, const CameraSelection&) = default;
};

struct CameraKeyHighlight {
    timeline::ShotKey key = timeline::ShotKey::Body;
    std::size_t stop = 0;
    friend bool operator==(const CameraKeyHighlight&, const CameraKeyHighlight&) = default;
};

// A key of the camera lane being dragged: every change is recomputed from the Shot as it was when
// the drag began, and the drag records at most one undo step of its own (the update function's
// gesture flag is cleared by every timeline message, so it cannot serve here).
struct LaneDrag {
    timeline::ShotKey key = timeline::ShotKey::Body;
    std::size_t stop = 0;
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
    timeline::CameraShot start;
    bool undo_pushed = false;
};

// The Shot Steer Again took out, until a take replaces it or it goes back.
struct PendingSteerAgain {
    timeline::CameraShot shot;
    timeline::ClipId clip = 0;
    double put_back_after = 0;  // timeline seconds
};

// The commands of the lane's menu, the picture menu, the inspector and the keys. Times are
// timeline seconds; Shots and stops are indices into their clip's lists.
namespace shot_command {
struct AddShot {
    timeline::ShotPresetKind kind{};
    double time = 0;
};
struct AddMyMove {
    std::size_t index = 0;
    double time = 0;
};
struct SaveAsMyMove {
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
};
struct SteerAgain {
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
};
struct AddStop {
    double time = 0;
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
};
struct ChangeShot {
    timeline::ShotPresetKind kind{};
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
};
struct DuplicateShot {
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
};
struct CopyShot {
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
};
struct PasteShot {
    double time = 0;
};
struct DeleteShot {
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
};
struct DeleteStop {
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
    std::size_t stop = 0;
};
struct AddLookShot {
    double time = 0;
    double yaw = 0, pitch = 0;
};
struct AimShot {
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
    double yaw = 0, pitch = 0;
};
struct AddStopWithView {
    double time = 0;
    timeline::ClipId clip = 0;
    std::size_t shot = 0;
    double yaw = 0, pitch = 0;
};
struct SetMe {
    timeline::ClipId clip = 0;
    double yaw = 0, pitch = 0;
};
struct SetAhead {
    timeline::ClipId clip = 0;
    double yaw = 0;
};
}  // namespace shot_command
using ShotCommand =
    std::variant<shot_command::AddShot, shot_command::AddMyMove, shot_command::SaveAsMyMove, shot_command::SteerAgain,
                 shot_command::AddStop, shot_command::ChangeShot, shot_command::DuplicateShot, shot_command::CopyShot,
                 shot_command::PasteShot, shot_command::DeleteShot, shot_command::DeleteStop, shot_command::AddLookShot,
                 shot_command::AimShot, shot_command::AddStopWithView, shot_command::SetMe, shot_command::SetAhead>;

// A replaced Shot of a Move placement.
struct ReplacedShot {
    timeline::ClipId clip = 0;
    std::size_t index = 0;
    std::string name;
};

// Where a Move would land: in one clip, across the cut between two, or a refusal text.
struct SingleClipPlacement {
    timeline::ClipId clip = 0;
    std::vector<timeline::CameraShot> shots;  // the clip's new Shot list
    std::size_t index = 0;                    // of the Move's Shot in it
    std::optional<ReplacedShot> replaced;
    std::string name;
    double t0 = 0, t1 = 0, t2 = 0, t3 = 0;  // window start, at, hold end, window end (timeline)
};
struct CutSide {
    timeline::ClipId clip = 0;
    std::vector<timeline::CameraShot> shots;
    std::size_t index = 0;
};
struct AcrossCutPlacement {
    CutSide outgoing, incoming;
    std::vector<ReplacedShot> replaced;
    double cut = 0;
    std::string name;
    double t0 = 0, t1 = 0, t2 = 0, t3 = 0;
};
struct PlacementNotice {
    std::string text;
};
using MovePlacement = std::variant<SingleClipPlacement, AcrossCutPlacement, PlacementNotice>;

struct MovePreview {
    camera_moves::MoveKey move;
    timeline::ClipId clip = 0;
    timeline::CameraShot shot;  // its window starts at the playhead
    std::chrono::steady_clock::time_point began{};
};

struct MoveDrag {
    camera_moves::MoveKey move;
    std::optional<std::pair<float, float>> start{}, last{};
    bool dragging = false;
    bool over_picture = false;
    std::optional<MovePlacement> placement{};
};

// A press on a Moves-tab row that started no drag: the second press of a double-click follows it.
struct MoveRowPress {
    camera_moves::MoveKey move;
    std::chrono::steady_clock::time_point at{};
};

// Aiming by dragging the picture.
struct PictureDrag {
    bool pointer_down = false;
    bool needs_new_shot = false;
    std::optional<std::pair<float, float>> last;
    float width = 0, height = 0;
};

// The picture's right-click menu; its position and the picture's size are in the picture's own
// coordinates, where the menu is drawn.
struct PictureMenu {
    bool open = false;
    float x = 0, y = 0;
    std::vector<ShotCommand> items;
    float width = 0, height = 0;
};

struct CameraEditState {
    // 360 recordings: the rig of each file, and the files that could not be read (with why) or
    // that were aligned.
    std::map<std::filesystem::path, SharedRecording360> rigs;
    std::set<std::filesystem::path> failed_recordings, aligned_recordings;
    std::map<std::filesystem::path, std::string> recording_failures;
    // The lens check of each 360 recording the project holds: the damaged stretches found (empty
    // when whole). A recording not in it is checked in the background. Playback that meets a
    // decode error asks for a check there (`lens_checks_asked`); the places checked so, per file.
    std::map<std::filesystem::path, std::vector<video::insv_frames::LensDamage>> lens_damage;
    std::map<std::filesystem::path, double> lens_checks_asked;
    std::map<std::filesystem::path, std::vector<double>> lens_checked_near;
    CameraSelection selection;
    std::optional<CameraKeyHighlight> key_highlight;
    std::optional<LaneDrag> lane_drag;
    std::optional<timeline::CameraShot> copied_shot;
    std::optional<PendingSteerAgain> pending_steer_again;
    bool steer_mode = false;
    bool half_speed = false;
    float steer_x = 0, steer_y = 0, steer_width = 0;  // the take's last pointer and effective width
    PictureDrag picture;
    PictureMenu picture_menu;
    std::optional<MoveDrag> move_drag;
    std::optional<MoveRowPress> last_move_press;
    std::optional<MovePreview> move_preview;
    std::map<camera_moves::MoveKey, ui::ImageHandle> move_pictures;
    std::optional<camera_moves::MoveKey> previewed_move;  // the move being played on the ride
    std::uint64_t last_move_pictures_signature = 0;
    std::optional<timeline::camera_steer::SteerTake> steer_take;
    timeline::ShotCurve default_shot_move = timeline::ShotCurve::Smooth;  // the Move of new Shots
    // When each clip's recording started (the rig's first GPS time).
    std::map<timeline::ClipId, std::chrono::sys_time<std::chrono::milliseconds>> recording_times;
};

}  // namespace corvanta::app
