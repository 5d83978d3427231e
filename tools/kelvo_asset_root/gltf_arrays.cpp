/*
 * Appends triangle geometry to a glTF model: each array's bytes go to the end of buffer 0, a
 * buffer view records their range, and an accessor gives them a type and count. The accessors are
 * pushed as positions, normals, then indices, an order callers rely on when they add 1 and 2 to
 * the returned index.
 */
#include "gltf_arrays.h"

#include <algorithm>
#include <cstring>
#include <tiny_gltf.h>

namespace kelvo_stand_ins {

namespace {

int append_view(tinygltf::Model& model, const void* data, std::size_t bytes, int target) {
    if (model.buffers.empty()) model.buffers.emplace_back();
    auto& buffer = model.buffers.front().data;
    // Taken before the resize, so it marks where this array starts.
    const std::size_t offset = buffer.size();
    buffer.resize(offset + bytes);
    std::memcpy(buffer.data() + offset, data, bytes);
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = offset;
    // Leaves out the zero padding added above, which only keeps the next view's offset a multiple
    // of 4.
    v.byteLength = bytes;
    v.target = target;
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size() - 1);
}

}  // namespace

int append_triangle_list(tinygltf::Model& model, const std::vector<float>& positions, const std::vector<float>& normals,
                         const std::vector<std::uint32_t>& indices) {
    const int first = static_cast<int>(model.accessors.size());
    const std::size_t count = positions.size() / 3;
    tinygltf::Accessor pos;
    pos.bufferView = append_view(model, positions.data(), positions.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER);
    pos.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    pos.count = count;
    pos.type = TINYGLTF_TYPE_VEC3;
    // Inverted bounds, so the first vertex replaces both: a lone x of 2 gives min 2 and max 2.
    pos.minValues = {1e30, 1e30, 1e30};
    pos.maxValues = {-1e30, -1e30, -1e30};
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t k = 0; k < 3; ++k) {
            pos.minValues[k] = std::min<double>(pos.minValues[k], positions[i * 3 + k]);
            pos.maxValues[k] = std::max<double>(pos.maxValues[k], positions[i * 3 + k]);
        }
    model.accessors.push_back(pos);
    // Copying reuses the float VEC3 layout and count, so normals must hold one entry per position;
    // the copied bounds describe positions and are cleared.
    tinygltf::Accessor nrm = pos;
    nrm.bufferView = append_view(model, normals.data(), normals.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER);
    nrm.minValues.clear();
    nrm.maxValues.clear();
    model.accessors.push_back(nrm);
    tinygltf::Accessor idx;
    idx.bufferView = append_view(model, indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    idx.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    idx.count = indices.size();
    idx.type = TINYGLTF_TYPE_SCALAR;
    model.accessors.push_back(idx);
    return first;
}

}  // namespace kelvo_stand_ins
