#pragma once
// The program's preview player: libmpv behind the handlers' player interface.
#include "app/player/video_player.h"

namespace corvanta::app::player {

// "file://" and the path with every byte outside the unreserved set and "/" percent-encoded.
[[nodiscard]] std::string file_url(const std::string& path);

// Opens the clip paused on exactly the pipeline asked: OpenGL (hardware or software decoding), or
// libmpv's software renderer when asked or when OpenGL cannot open at all. For checks of each
// pipeline; the program opens its clips through open_preview_player.
[[nodiscard]] Result<VideoPlayer> open_mpv_player(const PlayerOpenRequest& request);

// The program's one clip opener (every path that puts a clip into the preview): the clip's
// mirroring and rotation, the caller's decoding choice, the software renderer when asked or when
// this machine's OpenGL driver is a software one, and a render width of at most 2560.
[[nodiscard]] Result<VideoPlayer> open_preview_player(PlayerOpenRequest request);

}  // namespace corvanta::app::player
