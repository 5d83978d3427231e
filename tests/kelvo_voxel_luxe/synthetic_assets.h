#pragma once
// Imported models built in memory: named nodes with one mesh each, primitives with a material name
// and a bounding box; no geometry, which the registries never read.
#include <optional>
#include <string>
#include <vector>

#include "kelvo/assets/gltf_import.h"
#include "kelvo/voxel_luxe/glyph_registry.h"

namespace corvanta::testing {

struct SyntheticPrimitive {
    std::optional<std::string> material;
    kelvo::scene::MeshBounds bounds{{-0.6f, -0.72f, -0.1f}, {0.6f, 0.72f, 0.1f}};
    float alpha = 1.0f;
};

class SyntheticAsset {
public:
    // A node and its own mesh.
    SyntheticAsset& node(const std::string& name, std::vector<SyntheticPrimitive> primitives) {
        kelvo::assets::ImportedMesh mesh;
        mesh.index = model_.meshes.size();
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            kelvo::assets::ImportedPrimitive prim;
            prim.material.name = primitives[p].material;
            prim.material.base_color_factor[3] = primitives[p].alpha;
            prim.mesh.bounds = primitives[p].bounds;
            prim.mesh_index = mesh.index;
            prim.primitive_index = p;
            mesh.primitives.push_back(prim);
        }
        kelvo::assets::ImportedNode n;
        n.index = model_.nodes.size();
        n.name = name;
        n.mesh = mesh.index;
        model_.nodes.push_back(n);
        model_.meshes.push_back(std::move(mesh));
        return *this;
    }
    // A glyph node of one front and one side primitive with the given box.
    SyntheticAsset& glyph(const std::string& name, kelvo::scene::MeshBounds b = {{-0.6f, -0.72f, -0.1f}, {0.6f, 0.72f, 0.1f}}) {
        return node(name, {{"VoxelLuxe_Front_GlossWhite", b}, {"VoxelLuxe_Side_Navy", b}});
    }
    SyntheticAsset& remove(const std::string& name) {
        std::erase_if(model_.nodes, [&](const auto& n) { return n.name == name; });
        return *this;
    }
    kelvo::assets::ImportedGltf& model() { return model_; }

private:
    kelvo::assets::ImportedGltf model_;
};

// Every glyph the main registry and the merges know: digits 1.2 wide and 1.44 high, the point
// 0.3 x 0.3, letters 1.0 wide.
inline SyntheticAsset full_glyph_asset() {
    SyntheticAsset a;
    for (int d = 0; d <= 9; ++d) a.glyph("VoxelLuxe_" + std::to_string(d));
    a.glyph("VoxelLuxe_Decimal", {{-0.15f, -0.15f, -0.1f}, {0.15f, 0.15f, 0.1f}});
    a.glyph("VoxelLuxe_MPH");
    for (char c = 'A'; c <= 'Z'; ++c) a.glyph(std::string("VoxelLuxe_Upper_") + c, {{-0.5f, -0.72f, -0.1f}, {0.5f, 0.72f, 0.1f}});
    for (const char* p : {"Colon", "Slash", "Plus", "Hyphen", "Percent"})
        a.glyph(std::string("VoxelLuxe_Punct_") + p, {{-0.3f, -0.5f, -0.1f}, {0.3f, 0.5f, 0.1f}});
    return a;
}

// A registry with every glyph of the full synthetic asset.
inline kelvo::voxel_luxe::VoxelLuxeGlyphRegistry full_glyph_registry() {
    auto asset = full_glyph_asset();
    auto registry = kelvo::voxel_luxe::build_glyph_registry(asset.model());
    auto merged = kelvo::voxel_luxe::merge_letter_glyphs(*registry, asset.model(), "voxel_luxe_fullset");
    (void)merged;
    return *registry;
}

}  // namespace corvanta::testing
