#pragma once
// GLSL 450 texts of the video quad. The quad and the stitching host are the stitch library's own
// texts, so the preview stitches exactly as that library's hosts do.
#include <string>
#include <string_view>

namespace corvanta::video::mpv {

// The quad, shared by both programs.
[[nodiscard]] std::string_view video_vertex();
// Plain: the frame sampled unchanged.
[[nodiscard]] std::string_view video_plain_fragment();
// Stitch: the core text of the 360 stitch followed by the video shader text.
[[nodiscard]] std::string video_stitch_fragment(std::string_view core);

}  // namespace corvanta::video::mpv
