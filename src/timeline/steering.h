#pragma once
// The model side of a steering session: starting a take at the playhead, turning pointer moves
// into the follower's target, recording on playback ticks and committing the take as a Shot.
// Undo, notices on screen and playback control stay with the handlers.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timeline/camera.h"
#include "timeline/camera_steer.h"
#include "timeline/clip.h"

namespace corvanta::timeline::camera_steer {

inline constexpr double min_steer_room = 1.6;  // seconds needed before the limit
inline constexpr double commit_before_limit = 0.8;
inline constexpr std::string_view steer_cancelled_notice = "Steering cancelled";
inline constexpr std::string_view steer_made_notice = "Your steering became a Shot. Drag its stops or edges to adjust it.";
inline constexpr std::string_view steer_too_short_notice = "Hold and drag a little longer to steer";

struct SteerTake {
    ClipId clip_id = 0;
    std::vector<SteerSample> samples;           // ascending t
    std::optional<std::string> next_shot_name;  // the Shot that bounds the room, if any
    SteerFollower follower;
    double limit = 0.0;  // source time where the room ends
};

enum class SteerStartStatus {
    NotApplicable,  // the playhead is inside a Shot's window
    Refused,        // too little room; see the notice
    Started,
};

struct SteerStart {
    SteerStartStatus status = SteerStartStatus::NotApplicable;
    std::string notice;
    std::optional<SteerTake> take;
};

// Starts a take at source time s of a 360 clip with source bounds `bounds`.
SteerStart start_steering(ClipId clip_id, const ClipReframe& reframe, camera::Span bounds, double s, SteerFeel feel);

// A pointer move of (dx, dy) pixels over a preview of the given size: turns the target by the
// field of view per picture width. Planet views keep their pitch.
void steer_drag(SteerTake& take, double dx, double dy, double preview_width, double preview_height);

enum class SteerTickResult {
    Waiting,   // nothing recorded (the playhead has not advanced)
    Recorded,  // one smoothed sample appended
    Commit,    // the take must be committed now
};

// A playback tick at source time `now`: a jump back over 0.05 s or forward over 0.5 s commits
// without recording; otherwise a later time records one sample, and reaching 0.8 s before the
// limit commits.
SteerTickResult steer_tick(SteerTake& take, double now);

struct SteerCommit {
    std::optional<std::size_t> inserted;  // index of the new Shot in `shots`
    std::string notice;                   // empty when there is nothing to tell
};

// Turns the take into a Shot and inserts it into the clip's Shot list.
SteerCommit commit_steer_take(const SteerTake& take, const CameraView& base, std::vector<CameraShot>& shots);

}  // namespace corvanta::timeline::camera_steer
