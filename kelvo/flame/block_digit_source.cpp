/*
 * Turns a string of characters into the layout and meshes that the distance-field bake reads. One
 * pass over the string places each character that has a block glyph at a running pen position and
 * adds its mesh on first use. A second pass shifts the finished line to centre it and measures its
 * bounds, which needs the total advance from the first.
 */
#include "kelvo/flame/block_digit_source.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include "kelvo/text/block_digits.h"

namespace kelvo::flame {

namespace {

SdfPrimitive primitive_of(const text::GlyphGeometry& g) {
    SdfPrimitive p;
    p.positions.reserve(g.vertices.size());
    for (const auto& v : g.vertices) p.positions.push_back({v.position[0], v.position[1], v.position[2]});
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3)
        p.triangles.push_back({g.indices[i], g.indices[i + 1], g.indices[i + 2]});
    return p;
}

}  // namespace

corvanta::Result<SdfBakeInput> block_digit_sdf_input(std::string_view value, float depth) {
    auto set = text::build_block_digit_set(depth);
    if (!set) return tl::unexpected(set.error());
    SdfBakeInput in;
    float pen = 0.0f;
    std::map<char, std::size_t> mesh_of;
    // A character outside the set is skipped before the pen moves, so it leaves no gap. A repeated
    // one shares its mesh: "11" gives two instances but one mesh, both keyed by the character
    // code.
    for (char c : value) {
        const auto found = set->find(c);
        if (found == set->end()) continue;
        if (!mesh_of.count(c)) {
            mesh_of[c] = in.source.meshes.size();
            in.source.meshes.push_back(
                {static_cast<std::uint64_t>(static_cast<unsigned char>(c)), {primitive_of(found->second)}});
        }
        in.layout.instances.push_back(
            {static_cast<std::uint64_t>(static_cast<unsigned char>(c)), {1.0f, 1.0f, 1.0f}, {pen, 0.0f, 0.0f}, false});
        pen += found->second.advance;
    }
    // Centre the line on x = 0 and take the bounds of what was placed.
    Vec3 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::infinity()};
    Vec3 hi{-lo[0], -lo[1], -lo[2]};
    for (auto& inst : in.layout.instances) {
        // With two advances of 0.6 the pen ends at 1.2, so the translations 0 and 0.6 become -0.6
        // and 0.
        inst.translation[0] -= pen / 2.0f;
        const auto& mesh = in.source.meshes[mesh_of[static_cast<char>(inst.mesh_index)]];
        for (const auto& p : mesh.primitives[0].positions)
            for (std::size_t a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], p[a] + inst.translation[a]);
                hi[a] = std::fmax(hi[a], p[a] + inst.translation[a]);
            }
    }
    // With nothing placed, lo and hi are still infinite, so the layout keeps its default bounds.
    if (!in.layout.instances.empty()) {
        in.layout.bounds_min = lo;
        in.layout.bounds_max = hi;
    }
    return in;
}

}  // namespace kelvo::flame
