#pragma once
// GLSL 450 of the voxel-luxe passes: the scene-surface prelude (scene colour, planar reflection,
// look-development gains), the FXAA pass and the blit.
#include <string>
#include <string_view>

namespace corvanta::compositor::voxel_luxe {

// The three prelude blocks, each followed by one line break.
[[nodiscard]] std::string_view scene_surface_prelude();
// The prelude placed after the source's #version line (at the start when it has none); the rest
// of the source unchanged.
[[nodiscard]] std::string with_scene_surface_prelude(std::string_view source);

[[nodiscard]] std::string_view fxaa_vertex_source();
[[nodiscard]] std::string_view fxaa_fragment_source();
[[nodiscard]] std::string_view area_downsample_fragment_source();
[[nodiscard]] std::string_view blit_vertex_source();
// The blit fragment program without the prelude.
[[nodiscard]] std::string_view blit_fragment_body();

}  // namespace corvanta::compositor::voxel_luxe
