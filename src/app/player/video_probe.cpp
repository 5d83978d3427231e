/*
 * Reads picked files ahead of their import and words the reasons shown for those that cannot be
 * used. A probe resolves each pick to the recording to open, sorts by recording time, then checks
 * each file before opening a player on it. The finished batch waits in a mutex-guarded store until
 * a request for the same picks takes it, or a later keep or drop releases its players.
 */
#include "app/player/video_probe.h"

#include <mutex>

#include "app/player/media_probe.h"
#include "app/tasks/reframe.h"
#include "core/shown_name.h"
#include "project/paths.h"
#include "video_diagnostics/file_fingerprint.h"

namespace corvanta::app::video_loading {

namespace {

// Several picked files go on the timeline in the order they were recorded, not as picked.
std::vector<std::filesystem::path> in_recording_order(std::vector<std::filesystem::path> paths) {
    // With fewer than two files there is no order to find, so their creation times are not read.
    if (paths.size() < 2) return paths;
    auto dated = video::metadata::probe_creation_times(std::move(paths));
    video::metadata::sort_by_creation_time(dated);
    std::vector<std::filesystem::path> ordered;
    ordered.reserve(dated.size());
    for (auto& file : dated) ordered.push_back(std::move(file.path));
    return ordered;
}

// Keeping a batch first swaps out what was there, so at most one is held at a time.
struct Kept {
    std::mutex mutex;
    std::vector<ProbedVideos> batches;  // guarded by mutex
};

// Never destroyed: players left in it at exit are not torn down after libmpv's own statics.
Kept& kept() {
    static Kept* k = new Kept();
    return *k;
}

// Hands each opened player to the disposal threads. Entries that were refused or failed to open
// hold no player and simply go with the batch.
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
    // The picks are copied before the loop moves paths out of them; the copy is what a later take
    // compares against.
    ProbedVideos out;
    out.picked = picked;
    // A camera's 360 preview file opens as its full recording; one without it beside it is refused.
    std::vector<std::filesystem::path> openable;
    for (auto& path : picked) {
        auto source = tasks::resolve_recording_source(path);
        if (source) {
            openable.push_back(std::move(source->open));
            continue;
        }
        ProbedVideo refused;
        refused.path = std::move(path);
        refused.unusable = source.error().message;
        out.videos.push_back(std::move(refused));
    }
    // Stays true until a player really opens. If the first file is refused or fails, the next one
    // still gets the software decoding choice; with a preview already showing, none does.
    bool first_clip = !had_player;
    for (auto& path : in_recording_order(std::move(openable))) {
        ProbedVideo v;
        v.path = path;
        if (auto usable = corvanta::project::paths::check_importable_path(path); !usable) {
            v.unusable = usable.error().message;
            out.videos.push_back(std::move(v));
            continue;
        }
        // What FFmpeg sees in it goes to the log first, whatever becomes of the import.
        video_diagnostics::log_file_fingerprint(path);
        // Checked before the opener runs, so a file without playable video never costs a player.
        if (auto reason = not_a_video_reason(path)) {
            v.not_a_video = std::move(reason);
            out.videos.push_back(std::move(v));
            continue;
        }
        v.rotation = player::detect_video_transform(path);
        v.request = PlayerOpenRequest{path.string(), v.rotation, first_clip && software_decode};
        // A failed open is kept too, with its error, for the import to report. Metadata and HDR
        // are then left at their defaults.
        v.opened = open(v.request);
        if (*v.opened) {
            first_clip = false;
            read_video_details(v, path);
        }
        out.videos.push_back(std::move(v));
    }
    return out;
}

namespace {

std::string quoted_name(const std::filesystem::path& path) {
    return "\"" + (path.has_filename() ? shown_name(path.filename().native()) : std::string("Unknown")) + "\"";
}

}  // namespace

void read_video_details(ProbedVideo& v, const std::filesystem::path& path) {
    v.metadata = video::metadata::extract_video_metadata(path.string());
    v.hdr = player::probe_is_hdr(path);
}

std::string no_length_reason(const std::filesystem::path& path) {
    return quoted_name(path) + " has no length to play: it is a still image or an empty video, not a clip.";
}

std::string not_a_regular_file_reason(const std::filesystem::path& path) {
    return quoted_name(path) + " is not a regular file (a pipe, a device or a folder), so the editor cannot read it as a video.";
}

std::optional<std::string> not_a_video_reason(const std::filesystem::path& path) {
    // A file that is not there is the player's to report; a pipe or a device is never opened.
    std::error_code ec;
    // The error code overload does not throw, and links are followed, so a link to a video is
    // judged by its target.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status)) return not_a_regular_file_reason(path);
    const auto probe = player::probe_clip(path);
    // A readable stream is not enough: a probed duration of 0 gives the no-length reason.
    if (probe) return probe->duration > 0 ? std::nullopt : std::optional(no_length_reason(path));
    const std::string& error = probe.error().message;
    // These comparisons rely on the exact wording of the probe's errors. If that wording changes,
    // the file falls through to the general refusal below, even where the player was meant to
    // judge it.
    if (error == "no video stream") return quoted_name(path) + " has no video track.";
    if (error == "invalid framerate: 0" || error == "video stream has no picture size") return std::nullopt;
    return quoted_name(path) + " is not a video file the editor can read.";
}

// Turns known player errors into a sentence naming the file and returns others unchanged. For
// clip.mp4, "Error loading file: loading failed (mpv error -13)" has a 20-character prefix and the
// marker at 34, so the 14 characters between give "clip.mp4" could not be played: loading failed.
std::string readable_open_failure(const std::filesystem::path& path, const std::string& error) {
    // The player's refusal of a 360 file without two lens streams names no file.
    if (error.rfind("the recording holds ", 0) == 0) return quoted_name(path) + ": " + error + ".";
    if (error.find("unrecognized file format") != std::string::npos)
        return quoted_name(path) + " is not a video file the editor can read.";
    constexpr std::string_view kLoading = "Error loading file: ";
    const auto code = error.find(" (mpv error ");
    if (error.rfind(kLoading, 0) != 0 || code == std::string::npos) return error;
    return quoted_name(path) + " could not be played: " + error.substr(kLoading.size(), code - kLoading.size()) + ".";
}

void keep_probed_videos(ProbedVideos probed) {
    std::vector<ProbedVideos> stale;
    {
        // Only the swap happens under the lock; the old players are released after it is freed, so
        // a take on another thread does not wait for that.
        std::lock_guard lock(kept().mutex);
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
    // The match needs the same paths in the same order. Otherwise the batch stays until the next
    // keep or drop. Erasing it on a match means a second take finds nothing.
    for (auto it = batches.begin(); it != batches.end(); ++it)
        if (it->picked == picked) {
            ProbedVideos out = std::move(*it);
            batches.erase(it);
            return out;
        }
    return std::nullopt;
}

}  // namespace corvanta::app::video_loading
