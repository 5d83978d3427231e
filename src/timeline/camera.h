#pragma once
// Editing of a 360 clip's Shot list. All times are clip source seconds; lo and hi are the
// clip's bounds in source time (source_in, source_in + duration). Indices are expected inside
// the lists; an index outside makes the operation a no-op.
#include <cstddef>
#include <optional>
#include <vector>

#include "timeline/camera_types.h"
#include "timeline/clip.h"

namespace corvanta::timeline::camera {

struct Span {
    double lo = 0.0;
    double hi = 0.0;
    friend bool operator==(const Span&, const Span&) = default;
};

// The clip's source-time bounds.
Span clip_source_bounds(const Clip& clip) noexcept;
// Source time of timeline position p on the clip: max(0, p - start) + source_in.
double source_time_at(const Clip& clip, double p) noexcept;

// Free room of Shot n: the clip bounds narrowed to the end of the Shot before and the start of
// the Shot after.
Span shot_room(const std::vector<CameraShot>& shots, std::size_t n, double lo, double hi) noexcept;

CameraShot new_preset_shot(ShotPresetKind kind, const CameraView& base, double at, ShotCurve style);

// Inserts before every Shot with an equal or later `at`; returns the index.
std::size_t insert_shot_sorted(std::vector<CameraShot>& shots, CameraShot shot);

// Places the Shot (by its `at`) into the free gap around it, shortening its hold when needed.
// Nothing when `at` lies outside the clip or inside another Shot, or the gap is too narrow.
std::optional<CameraShot> fit_shot_in_gap(const std::vector<CameraShot>& shots, CameraShot shot, double lo, double hi);

// Replaces Shot `index` by `snapshot` with the dragged key moved by `delta` seconds, kept inside
// its room. A NaN delta counts as no movement.
void retime_shot(std::vector<CameraShot>& shots, std::size_t index, const CameraShot& snapshot, ShotKey key,
                 std::size_t stop_index, double delta, double lo, double hi);

// Changes the Shot's style; every segment then follows it.
void set_shot_move(std::vector<CameraShot>& shots, std::size_t index, ShotCurve style, double lo, double hi);

// Sets the curve of the segment that leaves the key (kept where the segment ends).
void set_segment_curve(CameraShot& shot, ShotKey key, std::size_t stop_index, std::optional<ShotCurve> curve);

// Adds a Stop at source time t, or halfway between the last Stop and a hold lengthened to fit.
std::size_t add_stop(CameraShot& shot, double t, const CameraView& view);

struct KeyTime {
    ShotKey key = ShotKey::Body;
    std::size_t stop_index = 0;  // only for ShotKey::Stop
    double time = 0.0;
    friend bool operator==(const KeyTime&, const KeyTime&) = default;
};

// SwingInStart, At, every Stop, HoldEnd, SwingOutEnd.
std::vector<KeyTime> shot_key_times(const CameraShot& shot);

bool shot_outside_room(const std::vector<CameraShot>& shots, std::size_t index, double lo, double hi) noexcept;

}  // namespace corvanta::timeline::camera
