#pragma once
// Animation tracks: timeline rows holding Lottie animation clips, their file form, and the
// editor's store that hands out their ids.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.h"
#include "project/project_enums.h"
#include "project/small_records.h"

namespace corvanta::project {

struct AnimationClip {
    std::uint64_t id = 0;
    std::string animation_id{};  // names the animation in the animation library
    double start_time = 0.0;     // timeline seconds
    double duration = 0.0;       // seconds
    NormalizedPosition position{};
    float size = 0.0F;   // fraction of the frame width
    float speed = 0.0F;  // playback speed factor
    LottiePlaybackMode playback_mode = LottiePlaybackMode::Loop;
    float opacity = 0.0F;
    float fade_in = 0.0F;   // seconds
    float fade_out = 0.0F;  // seconds

    // start_time <= t <= start_time + duration, both ends included.
    [[nodiscard]] bool is_visible_at(double t) const;

    bool operator==(const AnimationClip&) const = default;
};

struct AnimationTrack {
    std::uint64_t id = 0;
    std::string name;
    TrackColor color;
    bool visible = true;
    bool locked = false;
    std::vector<AnimationClip> clips;  // by start time
    bool operator==(const AnimationTrack&) const = default;
};

const json::RecordSpec<AnimationClip>& record_spec(const AnimationClip*);
const json::RecordSpec<AnimationTrack>& record_spec(const AnimationTrack*);

// Colour of the n-th track (n counted before adding, modulo 8).
[[nodiscard]] TrackColor animation_track_color(std::size_t n);

struct AnimationTrackStore {
    std::vector<AnimationTrack> tracks;
    std::uint64_t next_track_id = 0;
    std::uint64_t next_clip_id = 0;

    // Appends "Track <count + 1>" with the next colour of the cycle, visible, unlocked, empty.
    AnimationTrack& add_track();
    // Inserts a clip with the default settings after every clip that starts at or before
    // `start_time`. The clip id is taken even when no track has `track_id` (nothing is returned then).
    std::optional<std::uint64_t> add_clip(std::uint64_t track_id, std::string animation_id, double start_time);

    bool operator==(const AnimationTrackStore&) const = default;
};

}  // namespace corvanta::project
