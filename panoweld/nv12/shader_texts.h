#pragma once
// GLSL 450 texts of the stitch. Hosts put "#version 450 core" first, then stitch_core() unchanged.
#include <string>
#include <string_view>

namespace panoweld::nv12 {

std::string_view stitch_core();
std::string_view nv12_host();
// The preview's video quad (needs only "#version 450 core" before it) and its stitching fragment
// host, which goes after the core like the NV12 host.
std::string_view video_vertex();
std::string_view video_stitch_host();
// "#version 450 core", the core, one line feed, the host text.
std::string with_core(std::string_view host);
// The same with another core text (a host tried against a stand-in core).
std::string with_core(std::string_view core, std::string_view host);

}  // namespace panoweld::nv12
