#pragma once
// What importing a picked video needs from the file itself: whether it may be imported, its
// rotation, an opened preview player, where and when it was recorded, whether it is HDR. Reading
// that takes tens of milliseconds a file (the player waits for libmpv to load it), so the open
// dialog's own thread reads it before it answers; the import on the UI thread then only applies it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/player/video_player.h"
#include "core/result.h"
#include "video/metadata/metadata.h"

namespace corvanta::app::video_loading {

struct ProbedVideo {
    std::filesystem::path path;
    std::optional<std::string> unusable;     // why it cannot be imported; nothing more was read
    std::optional<std::string> not_a_video;  // why it holds no video to play; no player was opened
    std::int32_t rotation = 0;
    PlayerOpenRequest request;
    std::optional<Result<VideoPlayer>> opened;
    video::metadata::VideoMetadata metadata;
    bool hdr = false;
};

// The picked files in recording order, each read as the import reads it. `had_player`: the
// editor already shows a preview; `software_decode`: the preview decodes in software (asked of
// the first clip's player only).
struct ProbedVideos {
    std::vector<std::filesystem::path> picked;  // as the dialog answered
    std::vector<ProbedVideo> videos;
};
[[nodiscard]] ProbedVideos probe_videos(std::vector<std::filesystem::path> picked, const PlayerOpener& open, bool had_player,
                                        bool software_decode);

// Kept from the dialog's thread for the import of the same picked files, which takes it (once).
// An older batch nobody took is released when a new one is kept.
void keep_probed_videos(ProbedVideos probed);
[[nodiscard]] std::optional<ProbedVideos> take_probed_videos(const std::vector<std::filesystem::path>& picked);
// Releases what no import took (a new dialog opens: whatever an earlier one read is not wanted).
void drop_probed_videos();

// The reason a file plainly holds no video, as the user reads it: FFmpeg cannot read it or it has
// no video track. None when it may play (an unknown frame rate or size is the player's to judge).
[[nodiscard]] std::optional<std::string> not_a_video_reason(const std::filesystem::path& path);
// The reason for a path that is there but is no regular file (a FIFO, a device, a folder).
[[nodiscard]] std::string not_a_regular_file_reason(const std::filesystem::path& path);
// The reason for a file the player opened with no length (a still image under a video's name).
[[nodiscard]] std::string no_length_reason(const std::filesystem::path& path);
// What an opened video tells beyond its player: its metadata and whether it is HDR.
void read_video_details(ProbedVideo& v, const std::filesystem::path& path);
// A player's failure as the notice shows it: libmpv's wrapper and error number stay in the log.
[[nodiscard]] std::string readable_open_failure(const std::filesystem::path& path, const std::string& error);

}  // namespace corvanta::app::video_loading
