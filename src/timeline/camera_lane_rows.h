#pragma once
// What the timeline's camera lane shows of the clips' Shots: one row per Shot that reaches into
// its clip's media, with its keys placed on the timeline. Rebuilt whenever the clips change.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "timeline/camera.h"
#include "timeline/camera_types.h"
#include "timeline/clip.h"
#include "timeline/clip_reframe.h"

namespace corvanta::timeline::camera {

// A Shot by its clip and its index in that clip's Shot list.
struct ShotRef {
    ClipId clip = 0;
    std::size_t index = 0;
    friend bool operator==(const ShotRef&, const ShotRef&) = default;
};

// One key marker of a lane row.
struct CameraKeyRow {
    // The view held at the key, yaw relative to the clip's base view in [-180, 180); none for
    // the swing ends.
    std::optional<CameraView> view;
    ShotKey kind = ShotKey::At;
    std::size_t stop_index = 0;      // only for ShotKey::Stop
    double time = 0.0;               // timeline seconds
    std::optional<ShotCurve> curve;  // curve of the move that leaves the key
    friend bool operator==(const CameraKeyRow&, const CameraKeyRow&) = default;
};

struct CameraShotRow {
    std::string name;
    std::vector<double> stop_times;
    std::vector<CameraKeyRow> keys;
    ShotRef shot_key;
    double t0 = 0, t1 = 0, t2 = 0, t3 = 0;  // swing-in start, arrival, hold end, swing-out end
    double lo = 0, hi = 0;                  // the clip's span: the lane clamps the Shot into it
    bool no_swing = false;                  // "cut" Shots have no swing handles
    friend bool operator==(const CameraShotRow&, const CameraShotRow&) = default;
};

// A 360 clip as the pan and zoom graphs sample it.
struct CameraClipRow {
    ClipReframe reframe;
    double timeline_start = 0;
    double source_in = 0;
    double duration = 0;
    friend bool operator==(const CameraClipRow&, const CameraClipRow&) = default;
};

struct CameraLaneRows {
    std::vector<CameraShotRow> shots;
    std::vector<CameraClipRow> clips;
};

// The curve of the move that leaves a key (a Stop's or side's own, else the Shot's Move); none
// where the camera holds until the next key or returns to Ahead.
std::optional<ShotCurve> curve_leaving(const CameraShot& shot, ShotKey key, std::size_t stop_index);
// The view held at a key in absolute yaw (the rider's direction for a Shot that looks at them);
// none for the swing ends, which look Ahead.
std::optional<CameraView> view_at_key(const CameraShot& shot, ShotKey key, std::size_t stop_index, const ClipReframe& reframe);

// Relative yaw of a view to the base yaw, in [-180, 180) for finite angles.
double relative_yaw(double yaw, double base_yaw) noexcept;

// One marker per key, in key order, with times placed on the timeline.
std::vector<CameraKeyRow> build_key_markers(const std::vector<KeyTime>& keys, const CameraShot& shot, double timeline_start,
                                            double source_in, const ClipReframe& reframe);

// The spans of one clip's Shots that overlap its media, in Shot order; a span's shot index counts
// every Shot of the clip, shown or not. Nothing for a clip without 360 settings.
std::vector<CameraShotRow> lane_shot_spans(const Clip& clip);

// Rows of every Shot that overlaps its clip's media, in clip order and Shot order.
CameraLaneRows build_camera_lane_rows(const std::vector<Clip>& clips);

}  // namespace corvanta::timeline::camera
