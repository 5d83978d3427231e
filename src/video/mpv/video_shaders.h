#pragma once
// GLSL 450 texts of the video quad.
#include <string>
#include <string_view>

namespace corvanta::video::mpv {

// Plain: the frame sampled unchanged.
[[nodiscard]] std::string_view video_plain_vertex();
[[nodiscard]] std::string_view video_plain_fragment();
// Stitch: the core text of the 360 stitch followed by the video shader text.
[[nodiscard]] std::string video_stitch_vertex(std::string_view core);
[[nodiscard]] std::string video_stitch_fragment(std::string_view core);

}  // namespace corvanta::video::mpv
