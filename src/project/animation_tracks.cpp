/*
 * Holds the visibility test for clips, the JSON tables for clips and tracks, and the store that
 * creates both. The store draws ids from two counters that only go up, so they must stay above the
 * ids already in use. Tracks sit in the order they were added, and each new clip goes in by start
 * time, which relies on the track's clips being sorted already.
 */
#include "project/animation_tracks.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/log.h"

namespace corvanta::project {

using json::field;

bool AnimationClip::is_visible_at(double t) const {
    const double end = start_time + duration;
    const bool visible = start_time <= t && t <= end;
    // Traces only near the end of the clip: with an end of 3.0 that is t above 2.5 and up to 3.5.
    // The result is worked out beforehand and doesn't depend on logging.
    if (end - 0.5 < t && t <= end + 0.5 && log::enabled(log::Level::Trace, "corvanta::animation_tracks")) {
        log::event(log::Level::Trace, "corvanta::animation_tracks", "is_visible_at check",
                   {{"clip_id", id},
                    {"time", t},
                    {"visible_start", start_time},
                    {"visible_end", end},
                    {"fade_out", fade_out},
                    {"is_visible", visible}});
    }
    return visible;
}

// The strings are the keys in the project file, so changing one changes the file format.
const json::RecordSpec<AnimationClip>& record_spec(const AnimationClip*) {
    using C = AnimationClip;
    static const json::RecordSpec<C> spec{"AnimationClip",
                                          {
                                              field<&C::id>("id"),
                                              field<&C::animation_id>("animation_id"),
                                              field<&C::start_time>("start_time"),
                                              field<&C::duration>("duration"),
                                              field<&C::position>("position"),
                                              field<&C::size>("size"),
                                              field<&C::speed>("speed"),
                                              field<&C::playback_mode>("playback_mode"),
                                              field<&C::opacity>("opacity"),
                                              field<&C::fade_in>("fade_in"),
                                              field<&C::fade_out>("fade_out"),
                                          }};
    return spec;
}

const json::RecordSpec<AnimationTrack>& record_spec(const AnimationTrack*) {
    using T = AnimationTrack;
    static const json::RecordSpec<T> spec{"AnimationTrack",
                                          {
                                              field<&T::id>("id"),
                                              field<&T::name>("name"),
                                              field<&T::color>("color"),
                                              field<&T::visible>("visible"),
                                              field<&T::locked>("locked"),
                                              field<&T::clips>("clips"),
                                          }};
    return spec;
}

TrackColor animation_track_color(std::size_t n) {
    static constexpr std::array<TrackColor, 8> palette = {{
        {0.2F, 0.6F, 1.0F},
        {0.2F, 0.8F, 0.4F},
        {1.0F, 0.6F, 0.2F},
        {0.7F, 0.4F, 0.9F},
        {1.0F, 0.45F, 0.65F},
        {0.2F, 0.8F, 0.8F},
        {1.0F, 0.85F, 0.2F},
        {0.9F, 0.3F, 0.3F},
    }};
    // The remainder keeps the index in range for any n: track 8 gets colour 0 again, track 9
    // colour 1.
    return palette[n % palette.size()];
}

AnimationTrack& AnimationTrackStore::add_track() {
    // Taken before the push, so an empty store gives "Track 1" with the first colour, while the id
    // comes from the counter and starts at 0.
    const std::size_t n = tracks.size();
    AnimationTrack t;
    t.id = next_track_id++;
    t.name = "Track " + std::to_string(n + 1);
    t.color = animation_track_color(n);
    t.visible = true;
    t.locked = false;
    tracks.push_back(std::move(t));
    // Points into the vector, so it must not be kept past the next add_track, which may move the
    // tracks.
    return tracks.back();
}

std::optional<std::uint64_t> AnimationTrackStore::add_clip(std::uint64_t track_id, std::string animation_id, double start_time) {
    const std::uint64_t clip_id = next_clip_id++;
    auto track = std::find_if(tracks.begin(), tracks.end(), [&](const AnimationTrack& t) { return t.id == track_id; });
    if (track == tracks.end()) return std::nullopt;

    // Size, speed, opacity and both fades are zero in a fresh clip, so usable values have to be
    // set here.
    AnimationClip clip;
    clip.id = clip_id;
    clip.animation_id = std::move(animation_id);
    clip.start_time = start_time;
    clip.duration = 3.0;
    clip.position = {0.5F, 0.5F};
    clip.size = 0.15F;
    clip.speed = 1.0F;
    clip.opacity = 1.0F;
    clip.fade_in = 0.6F;
    clip.fade_out = 0.3F;
    clip.playback_mode = LottiePlaybackMode::Loop;

    // Stops at the first clip that starts strictly later, so equal starts keep the order they were
    // added in. With starts 0, 2 and 5, a new clip at 2 lands between 2 and 5; with no later clip
    // it goes last.
    auto at =
        std::find_if(track->clips.begin(), track->clips.end(), [&](const AnimationClip& c) { return c.start_time > start_time; });
    track->clips.insert(at, std::move(clip));
    return clip_id;
}

}  // namespace corvanta::project
