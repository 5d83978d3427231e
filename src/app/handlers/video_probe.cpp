/*
 * Reads picked files ahead of the import and holds the result until the import asks for it.
 * probe_videos opens a player per usable file and gathers its details, keep_probed_videos stores
 * that batch in place of earlier ones, and take_probed_videos hands it over once. The store is
 * shared behind a mutex; batches nobody took have their players released in the background.
 */
#include "app/handlers/video_probe.h"

#include <mutex>

#include "app/player/media_probe.h"
#include "project/paths.h"

namespace corvanta::app::video_loading {

namespace {

// Several picked files go on the timeline in the order they were recorded, not as picked.
std::vector<std::filesystem::path> in_recording_order(std::vector<std::filesystem::path> paths) {
    if (paths.size() < 2) return paths;
    auto dated = video::metadata::probe_creation_times(std::move(paths));
    video::metadata::sort_by_creation_time(dated);
    std::vector<std::filesystem::path> ordered;
    ordered.reserve(dated.size());
    for (auto& file : dated) ordered.push_back(std::move(file.path));
    return ordered;
}

struct Kept {
    std::mutex mutex;
    std::vector<ProbedVideos> batches;  // guarded by mutex
};

// Never destroyed: players left in it at exit are not torn down after libmpv's own statics.
Kept& kept() {
    static Kept* k = new Kept();
    return *k;
}

void release(ProbedVideos& batch) {
    for (auto& v : batch.videos)
        if (v.opened && *v.opened) {
            std::optional<VideoPlayer> player(std::move(**v.opened));
            release_player_in_background(player);
        }
}

}  // namespace

ProbedVideos probe_videos(std::vector<std::filesystem::path> picked, const PlayerOpener& open, bool had_player,
                          bool software_decode) {
    ProbedVideos out;
    // Copied before the list is moved and sorted: take_probed_videos matches the order as picked,
    // not the recording order.
    out.picked = picked;
    bool first_clip = !had_player;
    for (auto& path : in_recording_order(std::move(picked))) {
        ProbedVideo v;
        v.path = path;
        if (auto usable = corvanta::project::paths::check_importable_path(path); !usable) {
            v.unusable = usable.error().message;
            out.videos.push_back(std::move(v));
            continue;
        }
        v.rotation = player::detect_video_transform(path);
        // Software decoding is asked for only until a player opens. With no player before,
        // software_decode on and the first of three files failing, the requests are true, true,
        // false.
        v.request = PlayerOpenRequest{path.string(), v.rotation, first_clip && software_decode};
        v.opened = open(v.request);
        if (*v.opened) {
            first_clip = false;
            v.metadata = video::metadata::extract_video_metadata(path.string());
            v.hdr = player::probe_is_hdr(path);
        }
        out.videos.push_back(std::move(v));
    }
    return out;
}

void keep_probed_videos(ProbedVideos probed) {
    std::vector<ProbedVideos> stale;
    {
        std::lock_guard lock(kept().mutex);
        // Swapped out under the lock and released after it, so other callers do not wait while
        // players are handed off.
        stale.swap(kept().batches);
        kept().batches.push_back(std::move(probed));
    }
    for (auto& b : stale) release(b);
}

void drop_probed_videos() {
    std::vector<ProbedVideos> stale;
    {
        std::lock_guard lock(kept().mutex);
        stale.swap(kept().batches);
    }
    for (auto& b : stale) release(b);
}

std::optional<ProbedVideos> take_probed_videos(const std::vector<std::filesystem::path>& picked) {
    std::lock_guard lock(kept().mutex);
    auto& batches = kept().batches;
    for (auto it = batches.begin(); it != batches.end(); ++it)
        if (it->picked == picked) {
            ProbedVideos out = std::move(*it);
            batches.erase(it);
            return out;
        }
    return std::nullopt;
}

}  // namespace corvanta::app::video_loading
