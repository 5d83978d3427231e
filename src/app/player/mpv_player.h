#pragma once
// The program's preview player: libmpv behind the handlers' player interface.
#include "app/player/video_player.h"

namespace corvanta::app::player {

// The program's one clip opener (every path that puts a clip into the preview): the clip's
// mirroring and rotation, the caller's decoding choice, the software renderer when asked or when
// this machine's OpenGL driver is a software one, and a render width of at most 2560.
[[nodiscard]] Result<VideoPlayer> open_preview_player(PlayerOpenRequest request);

}  // namespace corvanta::app::player
