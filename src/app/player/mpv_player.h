#pragma once
// The program's preview player: libmpv behind the handlers' player interface.
#include "app/player/video_player.h"

namespace corvanta::app::player {

// "file://" and the path with every byte outside the unreserved set and "/" percent-encoded.
[[nodiscard]] std::string file_url(const std::string& path);

// Opens the clip paused: on OpenGL (hardware or software decoding as asked), or on libmpv's
// software renderer when asked or when OpenGL cannot open at all.
[[nodiscard]] Result<VideoPlayer> open_mpv_player(const PlayerOpenRequest& request);

// The program's preview: as asked, except that a software OpenGL driver starts on the software renderer.
[[nodiscard]] Result<VideoPlayer> open_preview_player(PlayerOpenRequest request);

}  // namespace corvanta::app::player
