#pragma once
// Geometry arrays of the stand-in models, appended to a glTF model that keeps all bytes in one
// buffer (buffer 0).
#include <cstdint>
#include <vector>

namespace tinygltf {
class Model;
}

namespace kelvo_stand_ins {

// Adds three accessors — float positions (with their bounds), float normals and 32-bit indices —
// and returns the index of the first; the normals and indices follow it.
int append_triangle_list(tinygltf::Model& model, const std::vector<float>& positions, const std::vector<float>& normals,
                         const std::vector<std::uint32_t>& indices);

}  // namespace kelvo_stand_ins
