#pragma once
// The signed-distance volume of a laid-out value: distances from voxel centres to the value's glyph
// triangles in the fitted, tilted space of the glyph scene, negative inside, with headroom above
// the digits for the flame plume.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "gpu/resources.h"

namespace kelvo::flame {

using Vec3 = std::array<float, 3>;

// One primitive of a glyph mesh: positions and index triples.
struct SdfPrimitive {
    std::vector<Vec3> positions;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};
struct SdfMesh {
    std::uint64_t mesh_index = 0;
    std::vector<SdfPrimitive> primitives;
};
// Where the glyph meshes come from (the main glyph asset, or the built-in block digits).
struct SdfMeshSource {
    std::vector<SdfMesh> meshes;
};

struct SdfGlyphInstance {
    std::uint64_t mesh_index = 0;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Vec3 translation{0.0f, 0.0f, 0.0f};
    bool secondary = false;  // the unit label: framed with the value, not baked
};
struct SdfValueLayout {
    std::vector<SdfGlyphInstance> instances;
    Vec3 bounds_min{0.0f, 0.0f, 0.0f};  // of every instance, unit label included
    Vec3 bounds_max{0.0f, 0.0f, 0.0f};
};

struct VoxelLuxeSdfBakeSettings {
    std::array<std::uint32_t, 3> resolution{32, 72, 24};
    float margin = 0.34f;
    float headroom = 2.6f;
};
// The rules the bake applies to its settings: 4 .. 160 (x, y), 4 .. 96 (z); margin non-finite
// 0.08, negative 0; headroom non-finite 0, else 0 .. 4.
[[nodiscard]] VoxelLuxeSdfBakeSettings clamp_settings(const VoxelLuxeSdfBakeSettings& s);

struct VoxelLuxeSdfVolume {
    std::vector<std::uint16_t> samples;  // half floats, x fastest, then y, then z
    Vec3 min{};
    Vec3 max{};
    std::array<std::uint32_t, 3> resolution{};
};

struct VoxelLuxeValueSdfError {
    enum class Kind { NoValueGlyphs, MissingMesh, MeshWithoutTriangles, NoTriangles } kind = Kind::NoTriangles;
    std::uint64_t mesh_index = 0;
    [[nodiscard]] std::string message() const;
    bool operator==(const VoxelLuxeValueSdfError&) const = default;
};

using SdfBakeResult = tl::expected<VoxelLuxeSdfVolume, VoxelLuxeValueSdfError>;

// Distances through a bounding-volume hierarchy with exact closest points and parity rays, spread
// over z slices; the result equals `bake_value_sdf_brute_force` bit for bit.
[[nodiscard]] SdfBakeResult bake_value_sdf(const SdfValueLayout& layout, const SdfMeshSource& source,
                                           const VoxelLuxeSdfBakeSettings& settings, float aspect);
// Every sample against every triangle; the reference of the tests.
[[nodiscard]] SdfBakeResult bake_value_sdf_brute_force(const SdfValueLayout& layout, const SdfMeshSource& source,
                                                       const VoxelLuxeSdfBakeSettings& settings, float aspect);

// The glyph scene's root transform for the layout's bounds and the aspect.
[[nodiscard]] std::array<float, 16> value_root_transform(const Vec3& bounds_min, const Vec3& bounds_max, float aspect);
[[nodiscard]] Vec3 transform_point(const std::array<float, 16>& m, const Vec3& p);
// Squared distance from p to the triangle (a, b, c), by vertex, edge and face regions.
[[nodiscard]] float triangle_distance_squared(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

// The volume as a 3-D R16F texture (clamped, linear) whose texels span the volume's box.
struct VoxelLuxeSdfTexture {
    corvanta::gpu::Texture texture;
    corvanta::gpu::Sampler sampler;
    Vec3 min{};
    Vec3 max{};
    std::array<std::uint32_t, 3> resolution{};
};
[[nodiscard]] corvanta::Result<VoxelLuxeSdfTexture> upload_sdf_volume(const VoxelLuxeSdfVolume& volume);

}  // namespace kelvo::flame
