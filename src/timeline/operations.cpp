#include "timeline/operations.h"

#include <algorithm>
#include <cmath>

#include "timeline/groups.h"
#include "timeline/video_fps.h"

namespace corvanta::timeline::operations {
namespace {

std::optional<std::size_t> index_of(const Timeline& timeline, ClipId id) noexcept {
    for (std::size_t i = 0; i < timeline.clips.size(); ++i)
        if (timeline.clips[i].id == id) return i;
    return std::nullopt;
}

auto at(std::vector<Clip>& clips, std::size_t i) { return clips.begin() + static_cast<std::ptrdiff_t>(i); }

}  // namespace

void recompute_positions(Timeline& timeline) noexcept {
    double s = 0.0;
    for (Clip& c : timeline.clips) {
        s += c.gap_before;
        c.timeline_start = s;
        s += c.duration;
    }
}

ClipId timeline_append(Timeline& timeline, std::filesystem::path path, std::string filename, std::uint32_t width,
                       std::uint32_t height, double fps, double duration, std::int32_t rotation, bool flip_horizontal,
                       bool flip_vertical) {
    const double usable_fps = timeline::fps::valid_fps_or_fallback(fps, "timeline_append").fps;
    const ClipId id = timeline.next_clip_id++;
    Clip clip;
    clip.id = id;
    clip.path = std::move(path);
    clip.filename = std::move(filename);
    clip.resolution = {width, height};
    clip.fps = usable_fps;
    clip.duration = duration;
    clip.timeline_start = video_duration(timeline);
    clip.rotation = rotation;
    clip.flip_horizontal = flip_horizontal;
    clip.flip_vertical = flip_vertical;
    timeline.clips.push_back(std::move(clip));
    return id;
}

std::optional<Clip> remove_clip(Timeline& timeline, ClipId id) {
    groups::remove_clip_from_group(timeline, id);
    const auto index = index_of(timeline, id);
    if (!index) return std::nullopt;
    Clip removed = std::move(timeline.clips[*index]);
    timeline.clips.erase(at(timeline.clips, *index));
    if (!timeline.clips.empty()) recompute_positions(timeline);
    return removed;
}

bool can_split_at(const Timeline& timeline, double t) noexcept {
    const Clip* c = clip_at_time(timeline, t);
    if (!c) return false;
    const double x = t - c->timeline_start;
    return x > 0.0 && x < c->duration;  // also refuses NaN
}

bool split_clip(Timeline& timeline, ClipId id, double t) {
    if (!can_split_at(timeline, t) || clip_at_time(timeline, t)->id != id) return false;
    const auto index = index_of(timeline, id);
    if (!index) return false;
    Clip& first = timeline.clips[*index];
    const double x = t - first.timeline_start;
    const double in = first.source_in_or_zero();

    Clip second;
    second.id = timeline.next_clip_id++;
    second.path = first.path;
    second.filename = first.filename;
    second.resolution = first.resolution;
    second.fps = first.fps;
    second.rotation = first.rotation;
    second.flip_horizontal = first.flip_horizontal;
    second.flip_vertical = first.flip_vertical;
    second.telemetry_sync_track_id = first.telemetry_sync_track_id;
    second.is_hdr = first.is_hdr;
    second.source_out = first.source_out;
    if (first.telemetry_sync_time) second.telemetry_sync_time = *first.telemetry_sync_time + x;
    second.source_in = in + x;
    second.duration = first.duration - x;
    second.gap_before = 0.0;

    // Both pieces stay the same 360 recording with the same Ahead; each keeps the Shots that
    // arrive within it (Shot times are source seconds, so none of them moves).
    if (first.reframe) {
        const double cut = in + x;
        second.reframe = *first.reframe;
        second.reframe->shots.clear();
        auto& shots = first.reframe->shots;
        const auto later = std::stable_partition(shots.begin(), shots.end(), [cut](const CameraShot& s) { return s.at < cut; });
        second.reframe->shots.assign(std::make_move_iterator(later), std::make_move_iterator(shots.end()));
        shots.erase(later, shots.end());
    }

    first.duration = x;
    first.source_out = in + x;

    const ClipId second_id = second.id;
    timeline.clips.insert(at(timeline.clips, *index + 1), std::move(second));
    if (const auto g = group_index_of_clip(timeline, id)) timeline.groups[*g].clip_ids.push_back(second_id);
    recompute_positions(timeline);
    return true;
}

void move_clip_to_index(Timeline& timeline, ClipId id, std::size_t target) {
    const auto from = index_of(timeline, id);
    if (!from || target == *from || target >= timeline.clips.size()) return;
    Clip moving = std::move(timeline.clips[*from]);
    timeline.clips.erase(at(timeline.clips, *from));
    timeline.clips.insert(at(timeline.clips, target), std::move(moving));
    recompute_positions(timeline);
}

namespace {

// Where a move to drop time t puts the clip at index `from`: its index once moved, and its gap.
struct Landing {
    std::size_t index;
    double gap;
};

Landing landing_of(const std::vector<Clip>& clips, std::size_t from, double t) noexcept {
    // A NaN t is never below a midpoint, so it picks the last slot.
    std::size_t slot = clips.size();
    for (std::size_t j = 0; j < clips.size(); ++j) {
        if (j == from) continue;
        if (clips[j].timeline_start + 0.5 * clips[j].duration > t) {
            slot = j;
            break;
        }
    }
    const std::size_t index = slot > from ? slot - 1 : slot;
    // The clips in front of it once it is taken out: the same ones whether or not it moves.
    double p = 0.0;
    for (std::size_t i = 0, seen = 0; seen < index && i < clips.size(); ++i) {
        if (i == from) continue;
        p += clips[i].gap_before + clips[i].duration;
        ++seen;
    }
    return {index, std::fmax(t - p, 0.0)};  // fmax: a NaN t gives 0
}

}  // namespace

bool move_to_time_changes(const Timeline& timeline, ClipId id, double t) {
    // Asked on every inspector build, so it works out the landing without copying the timeline.
    const auto from = index_of(timeline, id);
    if (!from) return false;
    const Landing landing = landing_of(timeline.clips, *from, t);
    return landing.index != *from || landing.gap != timeline.clips[*from].gap_before;
}

void move_clip_to_time(Timeline& timeline, ClipId id, double t) {
    const auto from = index_of(timeline, id);
    if (!from) return;
    auto& clips = timeline.clips;
    const Landing landing = landing_of(clips, *from, t);
    if (landing.index == *from) {
        // Already in its place: only its gap changes (taking it out and back would move every
        // clip after it twice).
        clips[*from].gap_before = landing.gap;
    } else {
        Clip moving = std::move(clips[*from]);
        clips.erase(at(clips, *from));
        moving.gap_before = landing.gap;
        clips.insert(at(clips, landing.index), std::move(moving));
    }
    recompute_positions(timeline);
}

void clear_timeline(Timeline& timeline) noexcept {
    timeline.clips.clear();
    timeline.groups.clear();
    timeline.next_clip_id = 0;
    timeline.next_group_id = 0;
}

}  // namespace corvanta::timeline::operations
