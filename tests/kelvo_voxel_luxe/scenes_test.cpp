/*
 * Checks how finished layouts become renderable scenes, for a value with its unit and for the
 * splits panel. Glyph layouts come from layout_value over a synthetic registry, while the splits
 * layout is filled in by hand so that its few primitives are known exactly. The scenes are then
 * inspected through ids built from a layout index and a glyph or primitive name, which the two
 * lookup helpers resolve to a pointer, or to null when the item was not drawn. Those pointers
 * refer into the scene and last only as long as it is neither destroyed nor reassigned.
 */
#include "kelvo/voxel_luxe/scenes.h"

#include <gtest/gtest.h>

#include "kelvo_voxel_luxe/synthetic_assets.h"

namespace kelvo::voxel_luxe {
namespace {

using corvanta::testing::full_glyph_registry;

const scene::SceneNode* node(const scene::RenderableScene& s, std::string_view id) {
    for (const auto& n : s.nodes)
        if (n.id == id) return &n;
    return nullptr;
}
const scene::SceneMesh* mesh(const scene::RenderableScene& s, std::string_view id) {
    for (const auto& m : s.meshes)
        if (m.id == id) return &m;
    return nullptr;
}

TEST(GlyphScene, FitsTheLayoutWithItsMinimumWidth) {
    VoxelLuxeValueLayout layout;
    layout.total_bounds = {{-1.5f, 0, 0}, {1.5f, 1, 0}};
    EXPECT_NEAR(glyph_fit_scale(layout.total_bounds, 2.0f), 0.6475f, 1e-4);
    // The aspect ratio has a floor of 0.25, and NaN falls back to that same value, so the scale
    // stays usable before a view has a proper size.
    EXPECT_FLOAT_EQ(glyph_fit_scale(layout.total_bounds, 0.1f), glyph_fit_scale(layout.total_bounds, 0.25f));
    EXPECT_FLOAT_EQ(glyph_fit_scale(layout.total_bounds, std::nanf("")), glyph_fit_scale(layout.total_bounds, 0.25f));

    const auto reg = full_glyph_registry();
    auto value = layout_value(reg, VoxelLuxeValueMetrics::luxe(), "27", "MPH");
    ASSERT_TRUE(value);
    const auto s = build_glyph_scene(*value, 2.0f, true, {});
    EXPECT_EQ(s.id, "voxel_luxe_glyph_scene");
    EXPECT_EQ(s.active_camera, "hud");
    ASSERT_EQ(s.lights.size(), 4u);
    EXPECT_EQ(s.lights.back().id, "cyan_rim");
    const auto* root = node(s, "voxel_luxe_root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->transform.rotation_degrees, (Vec3{7, -9, 0}));
    const float fit = glyph_fit_scale(value->total_bounds, 2.0f);
    EXPECT_FLOAT_EQ(root->transform.scale[0], fit);
    // The root is moved so that the scaled layout is centred vertically and then raised by 0.08.
    // With bounds from 0 to 1 and a fit of 0.5, that would be -0.25 + 0.08 = -0.17.
    EXPECT_FLOAT_EQ(root->transform.translation[1], -(value->total_bounds.min[1] + value->total_bounds.max[1]) / 2 * fit + 0.08f);
    const auto* two = node(s, "glyph_0_Digit(2)");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->parent, "voxel_luxe_root");
    const auto* front = mesh(s, "glyph_0_Digit(2)_primitive_0");
    ASSERT_TRUE(front);
    const auto& src = std::get<scene::GltfAssetSource>(front->mesh);
    EXPECT_EQ(src.asset, value->instances[0].mesh_keys[0]);
    EXPECT_EQ(src.source_asset, "voxel_luxe_fullset");
    EXPECT_FLOAT_EQ(front->material->base_color[0], 0.84f);  // main palette front
    // Glyph numbering runs on from the value into the unit: "2" and "7" are 0 and 1, so the "M" of
    // "MPH" is 2.
    EXPECT_TRUE(mesh(s, "glyph_2_UpperM_primitive_0"));
    // The unit label in gold.
    EXPECT_FLOAT_EQ(mesh(s, "glyph_2_UpperM_primitive_0")->material->base_color[1], 0.58f);
    EXPECT_TRUE(s.validate()) << s.validate().error().to_string();
}

TEST(GlyphScene, UnitGlyphsAndInnerPrimitivesFollowTheirSwitches) {
    auto reg = full_glyph_registry();
    // A reference, so the additions change the registry itself. Materials, mesh keys and factors
    // are parallel lists and have to grow together; the new entry becomes primitive 2.
    auto& nine = reg.at(VoxelLuxeGlyphKey::digit_of(9));
    nine.materials.push_back(VoxelLuxeMaterialClass::Inner);
    nine.mesh_keys.push_back("voxel_luxe_fullset::mesh::9::primitive::2");
    nine.material_factors.push_back({1, 1, 1, 0.5f, 0, 0, 0, 0, 0});
    auto value = layout_value(reg, VoxelLuxeValueMetrics::luxe(), "9", "KMH");
    ASSERT_TRUE(value);
    // With units off and no inner colour set, both the unit's glyphs and the Inner primitive are
    // left out, while the digit itself is still drawn.
    const auto off = build_glyph_scene(*value, 2.0f, false, {});
    EXPECT_TRUE(node(off, "glyph_0_Digit(9)"));
    EXPECT_FALSE(node(off, "glyph_1_UpperK"));
    EXPECT_FALSE(mesh(off, "glyph_0_Digit(9)_primitive_2"));

    VoxelLuxeGlyphColors colors;
    // Out of range on purpose: the channels are clamped to 0 to 1, giving (0.2, 1, 0). The alpha
    // of 0.5 still comes from the material factors above.
    colors.inner = Rgb{0.2f, 2.0f, -1.0f};
    colors.front = Rgb{1, 0, 0};
    colors.label = Rgb{0, 0, 1};
    const auto on = build_glyph_scene(*value, 2.0f, true, colors);
    const auto* inner = mesh(on, "glyph_0_Digit(9)_primitive_2");
    ASSERT_TRUE(inner);
    EXPECT_FLOAT_EQ(inner->material->roughness, 0.4f);
    EXPECT_EQ(inner->material->base_color, (scene::Vec4{0.2f, 1.0f, 0.0f, 0.5f}));
    const auto* front = mesh(on, "glyph_0_Digit(9)_primitive_0");
    EXPECT_EQ(front->material->base_color, (scene::Vec4{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(front->material->emissive[0], 0.01f);
    // Label tint of the front class: clamp01(1 x (0.04 + 0.96 C)).
    const auto* k = mesh(on, "glyph_1_UpperK_primitive_0");
    ASSERT_TRUE(k);
    // Worked through for blue: red is 0.04 + 0.96 x 0 = 0.04 and blue is 0.04 + 0.96 x 1 = 1. The
    // label tint applies here even though a front colour is set as well.
    EXPECT_FLOAT_EQ(k->material->base_color[0], 0.04f);
    EXPECT_FLOAT_EQ(k->material->base_color[2], 1.0f);
    EXPECT_FLOAT_EQ(k->material->emissive[2], 0.14f);
}

TEST(SplitsScene, PanelModeOpacityAndHighlightColours) {
    VoxelLuxeSplitsPanelLayout layout;
    VoxelLuxePrimitiveInstance back;
    back.name = "SplitPanel_Back";
    back.mesh_key = "voxel_luxe_splits_extension::mesh::6::primitive::0";
    back.material_factors = {0, 0, 0, 0.9f, 0, 0, 0, 0, 0};
    back.world_bounds = {{-7, -10, 0}, {7, 10, 0}};
    // Copied from the back, so the two differ only in name, kind and the divider flag; what is
    // drawn differently below follows from those.
    VoxelLuxePrimitiveInstance divider = back;
    divider.name = "SplitRow_Divider";
    divider.kind = VoxelLuxeSplitsPrimitiveKind::RowDivider;
    divider.divider = true;
    layout.primitives = {back, divider};
    VoxelLuxeGlyphInstance label;
    label.key = VoxelLuxeGlyphKey::digit_of(3);
    label.mesh_keys = {"voxel_luxe_fullset::mesh::3::primitive::0", "voxel_luxe_splits_extension::mesh::1::primitive::0"};
    label.materials = {VoxelLuxeMaterialClass::FrontGlossWhite, VoxelLuxeMaterialClass::Inner};
    label.material_factors = {MaterialFactors{0, 0, 0, 1, 0, 0, 0, 0, 0}, MaterialFactors{}};
    label.role = 1;
    label.highlight = true;
    layout.glyphs = {label};
    layout.panel_bounds = MeshBounds{{-7, -10, 0}, {7, 10, 0}};

    VoxelLuxeSplitsColors colors;
    colors.label = Rgb{1, 0, 0};
    colors.highlight = Rgb{0, 1, 0};
    auto s = build_splits_scene(layout, 2.0f, colors);
    const auto* panel = mesh(s, "splits_primitive_0_PanelBack_mesh");
    ASSERT_TRUE(panel);
    // The back's opacity comes from the splits colours, not from the 0.9 in its material factors.
    EXPECT_FLOAT_EQ(panel->material->base_color[3], 0.48f);
    EXPECT_TRUE(mesh(s, "splits_primitive_1_RowDivider_mesh"));
    const auto* lit = mesh(s, "splits_glyph_0_Digit(3)_primitive_0");
    ASSERT_TRUE(lit);
    EXPECT_FLOAT_EQ(lit->material->base_color[1], 1.0f);           // highlight wins over the label colour
    EXPECT_FALSE(mesh(s, "splits_glyph_0_Digit(3)_primitive_1"));  // Inner is never drawn here
    // Height is the limit here: the panel is 20 tall, so the scale is 1.76 / 20 = 0.088.
    EXPECT_FLOAT_EQ(node(s, "voxel_luxe_splits_root")->transform.scale[0], 1.76f / 20.0f);

    // Mode 0 removes the back but not the divider, which keeps index 1 because ids follow the
    // position in the layout, not the number drawn. The opacity of 1.7 takes effect in mode 1,
    // clamped to 1.
    colors.panel_mode = 0;
    colors.panel_opacity = 1.7f;
    s = build_splits_scene(layout, 2.0f, colors);
    EXPECT_FALSE(node(s, "splits_primitive_0_PanelBack"));
    EXPECT_TRUE(node(s, "splits_primitive_1_RowDivider"));
    colors.panel_mode = 1;
    s = build_splits_scene(layout, 2.0f, colors);
    EXPECT_FLOAT_EQ(mesh(s, "splits_primitive_0_PanelBack_mesh")->material->base_color[3], 1.0f);
}

}  // namespace
}  // namespace kelvo::voxel_luxe
