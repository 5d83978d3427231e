#pragma once
// The flips a clip's preview player puts on the pictures it decodes.
#include "timeline/clip.h"

namespace corvanta::app::player {

struct PlayerFlips {
    bool horizontal = false;
    bool vertical = false;
};

// A 360 recording's player shows its two lenses side by side, which the preview then stitches:
// mirroring that picture would swap the lenses and turn each inside out. Its flips mirror the
// stitched view instead, as the export mirrors the stitched frame; any other clip's player
// mirrors the picture itself.
[[nodiscard]] inline PlayerFlips player_flips(const timeline::Clip& clip) {
    if (clip.reframe) return {};
    return {clip.flip_horizontal, clip.flip_vertical};
}

}  // namespace corvanta::app::player
