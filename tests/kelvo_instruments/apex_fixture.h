#pragma once
// A hand-made glyph library: one node "Glyph_<name>" per character with one mesh entry of the
// given width, whose asset names the glyph so clones can be told apart.
#include <string>

#include "kelvo/instruments/apex_text.h"

namespace kelvo::apex_instruments::testing {

inline void add_glyph(scene::RenderableScene& model, const std::string& glyph_name, float width, bool with_bounds = true) {
    scene::SceneNode n;
    n.id = "model::node::" + std::to_string(model.nodes.size());
    n.name = "Glyph_" + glyph_name;
    model.nodes.push_back(n);
    scene::SceneMesh m(n.id + "::primitive::0", n.id, "glyph::" + glyph_name);
    if (with_bounds) m.bounds = scene::MeshBounds{{-width / 2, 0, 0}, {width / 2, 1, 0.1f}};
    m.material = scene::SceneMaterial{};
    model.meshes.push_back(m);
}

// Digits, capitals and the six spelled glyphs, each 1.0 wide.
inline scene::RenderableScene glyph_model() {
    scene::SceneCamera cam;
    cam.id = "cam";
    scene::RenderableScene model("model", cam);
    for (char c = '0'; c <= '9'; ++c) add_glyph(model, std::string(1, c), 1.0f);
    for (char c = 'A'; c <= 'Z'; ++c) add_glyph(model, std::string(1, c), 1.0f);
    for (const char* s : {"percent", "plus", "comma", "dash", "dot", "slash"}) add_glyph(model, s, 1.0f);
    return model;
}

// The glyph names of the clones, in scene order, from their assets.
inline std::vector<std::string> cloned_glyphs(const scene::RenderableScene& s, std::size_t first = 0) {
    std::vector<std::string> out;
    for (std::size_t i = first; i < s.meshes.size(); ++i)
        if (const auto* a = std::get_if<scene::GltfAssetSource>(&s.meshes[i].mesh); a && a->asset.starts_with("glyph::"))
            out.push_back(a->asset.substr(7));
    return out;
}

inline const scene::SceneNode& node_of(const scene::RenderableScene& s, const scene::SceneMesh& m) {
    for (const auto& n : s.nodes)
        if (n.id == m.node) return n;
    throw std::runtime_error("no node " + m.node);
}

}  // namespace kelvo::apex_instruments::testing
