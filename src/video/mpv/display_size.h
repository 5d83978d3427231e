#pragma once
// The size the preview shows its picture at, in window pixels, as its last draw placed it. The
// software renderer draws the player's frames at that size: scaling once, in the converter, costs
// less than converting the whole picture and then scaling and uploading four times the pixels.
#include <cstdint>
#include <optional>
#include <utility>

namespace corvanta::video::mpv {

struct DisplaySize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const DisplaySize&) const = default;
};

// Noted by the preview on each draw; nothing (a stitched view, which needs every lens pixel) asks
// for the source's own size.
void note_preview_display_size(std::optional<DisplaySize> size);
[[nodiscard]] std::optional<DisplaySize> preview_display_size();

// The size to render a `source` picture at for a preview showing it at `shown`: the source's
// shape, as large as shown (at least 16 pixels a side), never larger than the source.
[[nodiscard]] DisplaySize render_size_for(DisplaySize source, std::optional<DisplaySize> shown);

}  // namespace corvanta::video::mpv
