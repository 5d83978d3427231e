/*
 * Builds glyph registries from small synthetic assets and checks which nodes they accept, what
 * they record and the exact text of the failures. A test starts from a complete asset and adds,
 * removes or breaks nodes before the build. The main build covers the required and optional
 * glyphs; the splits extension is built apart and its six glyphs are merged in afterwards. Mesh
 * keys contain mesh indices, so the order in which nodes are added is part of the expected values.
 */
#include "kelvo/voxel_luxe/glyph_registry.h"

#include <gtest/gtest.h>

#include "kelvo_voxel_luxe/synthetic_assets.h"

namespace kelvo::voxel_luxe {
namespace {

using corvanta::testing::full_glyph_asset;
using corvanta::testing::SyntheticAsset;

// The suffix goes only if the last dot is followed by digits alone, and just one is cut: 'a.b.7'
// becomes 'a.b', while a bare dot or '.1a' stays.
TEST(CanonicalNodeName, DropsOnlyANumericSuffix) {
    const std::pair<const char*, const char*> cases[] = {{"VoxelLuxe_5.001", "VoxelLuxe_5"},
                                                         {"VoxelLuxe_5.", "VoxelLuxe_5."},
                                                         {"VoxelLuxe_5.1a", "VoxelLuxe_5.1a"},
                                                         {"VoxelLuxe_Upper_Q.002", "VoxelLuxe_Upper_Q"},
                                                         {"a.b.7", "a.b"},
                                                         {"plain", "plain"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(canonical_node_name(in), out) << in;
}

TEST(GlyphKey, TextAndAssetNames) {
    EXPECT_EQ(VoxelLuxeGlyphKey::digit_of(7).text(), "Digit(7)");
    EXPECT_EQ(VoxelLuxeGlyphKey::digit_of(7).asset_name(), "VoxelLuxe_7");
    EXPECT_EQ(VoxelLuxeGlyphKey::digit_of(12).asset_name(), "VoxelLuxe_InvalidDigit");
    EXPECT_EQ(VoxelLuxeGlyphKey::upper('K').asset_name(), "VoxelLuxe_Upper_K");
    EXPECT_EQ(VoxelLuxeGlyphKey::upper('W').text(), "UpperW");
    EXPECT_EQ(VoxelLuxeGlyphKey::of(GlyphKind::Mph).asset_name(), "VoxelLuxe_MPH");
    EXPECT_EQ(VoxelLuxeGlyphKey::of(GlyphKind::PunctPercent).asset_name(), "VoxelLuxe_Punct_Percent");
    // The kind decides the order before the digit value does: even 9 sorts below the point.
    EXPECT_LT(VoxelLuxeGlyphKey::digit_of(9), VoxelLuxeGlyphKey::of(GlyphKind::Decimal));
}

TEST(GlyphRegistry, BuildsTheRequiredSetWithSuffixedNodesAndMeshKeys) {
    auto asset = full_glyph_asset();
    asset.remove("VoxelLuxe_Upper_Q").glyph("VoxelLuxe_Upper_Q.002");
    auto r = build_glyph_registry(asset.model());
    ASSERT_TRUE(r) << r.error().to_string();
    // 28 required and 9 optional; the six splits glyphs come later.
    EXPECT_EQ(r->size(), 37u);
    // E belongs to the splits glyphs, so a successful build without it shows that the main set
    // doesn't require it.
    EXPECT_FALSE(r->contains(VoxelLuxeGlyphKey::upper('E')));
    const auto& q = r->at(VoxelLuxeGlyphKey::upper('Q'));
    // The name drops the suffix, while node_name keeps the node's name as it stands in the asset.
    EXPECT_EQ(q.name, "VoxelLuxe_Upper_Q");
    EXPECT_EQ(q.node_name, "VoxelLuxe_Upper_Q.002");
    const auto& two = r->at(VoxelLuxeGlyphKey::digit_of(2));
    // A key is made of the label, the mesh index and the primitive index; materials lists one
    // class per primitive in the same order.
    EXPECT_EQ(two.mesh_keys, (std::vector<std::string>{"voxel_luxe_fullset::mesh::2::primitive::0",
                                                       "voxel_luxe_fullset::mesh::2::primitive::1"}));
    EXPECT_EQ(two.materials, (std::vector{VoxelLuxeMaterialClass::FrontGlossWhite, VoxelLuxeMaterialClass::SideNavy}));
}

TEST(GlyphRegistry, FailuresCarryTheirTexts) {
    struct Case {
        const char* what;
        std::function<void(SyntheticAsset&)> change;
        const char* text;
    };
    // Duplicates are found by the name left after the suffix is cut, and the bare ten-byte prefix
    // counts as a name: 'VoxelLuxe_.1' loses '.1' and collides with 'VoxelLuxe_'.
    const Case cases[] = {
        {"duplicate", [](SyntheticAsset& a) { a.glyph("VoxelLuxe_5.001"); },
         "duplicate Voxel Luxe glyph 'VoxelLuxe_5' from nodes 'VoxelLuxe_5' and 'VoxelLuxe_5.001'"},
        {"logo twice", [](SyntheticAsset& a) { a.glyph("VoxelLuxe_Logo").glyph("VoxelLuxe_Logo.001"); },
         "duplicate Voxel Luxe glyph 'VoxelLuxe_Logo' from nodes 'VoxelLuxe_Logo' and 'VoxelLuxe_Logo.001'"},
        {"ten-byte prefix counts", [](SyntheticAsset& a) { a.glyph("VoxelLuxe_").glyph("VoxelLuxe_.1"); },
         "duplicate Voxel Luxe glyph 'VoxelLuxe_' from nodes 'VoxelLuxe_' and 'VoxelLuxe_.1'"},
        {"missing K", [](SyntheticAsset& a) { a.remove("VoxelLuxe_Upper_K"); },
         "missing required Voxel Luxe glyph 'VoxelLuxe_Upper_K'"},
        {"required G with unknown material",
         [](SyntheticAsset& a) { a.remove("VoxelLuxe_Upper_G").node("VoxelLuxe_Upper_G", {{"Chrome"}}); },
         "Voxel Luxe glyph 'VoxelLuxe_Upper_G' primitive 0 uses unknown material 'Chrome'"},
        {"suffixed material has no class",
         [](SyntheticAsset& a) {
             // Material names are matched whole, unlike node names, so '.001' is not cut.
             // Primitive 0 is valid here, so the message must name primitive 1.
             a.remove("VoxelLuxe_Upper_G").node("VoxelLuxe_Upper_G", {{"VoxelLuxe_Bevel_Ice"}, {"VoxelLuxe_Side_Navy.001"}});
         },
         "Voxel Luxe glyph 'VoxelLuxe_Upper_G' primitive 1 uses unknown material 'VoxelLuxe_Side_Navy.001'"},
        {"no material name", [](SyntheticAsset& a) { a.remove("VoxelLuxe_3").node("VoxelLuxe_3", {{std::nullopt}}); },
         "Voxel Luxe glyph 'VoxelLuxe_3' primitive 0 has no material name"},
        {"no primitives", [](SyntheticAsset& a) { a.remove("VoxelLuxe_3").node("VoxelLuxe_3", {}); },
         "Voxel Luxe glyph 'VoxelLuxe_3' mesh has no primitives"},
    };
    for (const auto& c : cases) {
        auto asset = full_glyph_asset();
        c.change(asset);
        auto r = build_glyph_registry(asset.model());
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().to_string(), c.text) << c.what;
    }
    auto asset = full_glyph_asset();
    // Node 3 is the digit 3 in the synthetic asset. A node with no mesh and a node whose mesh
    // index points nowhere have separate messages.
    asset.model().nodes[3].mesh.reset();
    EXPECT_EQ(build_glyph_registry(asset.model()).error().to_string(), "Voxel Luxe glyph 'VoxelLuxe_3' has no mesh");
    asset = full_glyph_asset();
    asset.model().nodes[3].mesh = 999;
    EXPECT_EQ(build_glyph_registry(asset.model()).error().to_string(),
              "Voxel Luxe glyph 'VoxelLuxe_3' references missing mesh 999");
}

TEST(GlyphRegistry, OptionalGlyphsAreSkippedWhenAbsentOrBroken) {
    auto asset = full_glyph_asset();
    // The same unknown material that stops the build for the required G only drops the optional F.
    asset.remove("VoxelLuxe_Punct_Percent").remove("VoxelLuxe_Upper_F").node("VoxelLuxe_Upper_F", {{"Chrome"}});
    auto r = build_glyph_registry(asset.model());
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_FALSE(r->contains(VoxelLuxeGlyphKey::of(GlyphKind::PunctPercent)));
    EXPECT_FALSE(r->contains(VoxelLuxeGlyphKey::upper('F')));
    EXPECT_TRUE(r->contains(VoxelLuxeGlyphKey::upper('J')));
}

TEST(GlyphRegistry, BoundsAreTheUnionOfThePrimitives) {
    auto asset = full_glyph_asset();
    asset.remove("VoxelLuxe_7")
        .node("VoxelLuxe_7", {{"VoxelLuxe_Front_GlossWhite", {{-1, 0, 0}, {0, 1, 0}}},
                              {"VoxelLuxe_Inner", {{0, -2, -1}, {0.5f, 0, 0}}},
                              {"VoxelLuxe_Rim_CyanEmission", {{0, 0, 0}, {2, 0.5f, 0.3f}}}});
    auto r = build_glyph_registry(asset.model());
    ASSERT_TRUE(r);
    const auto& g = r->at(VoxelLuxeGlyphKey::digit_of(7));
    EXPECT_EQ(g.materials.size(), 3u);
    EXPECT_EQ(g.mesh_keys.size(), 3u);
    // No single primitive has this box: min x comes from the first, min y and z from the second,
    // max x and z from the third and max y from the first.
    EXPECT_EQ(g.bounds.min, (Vec3{-1, -2, -1}));
    EXPECT_EQ(g.bounds.max, (Vec3{2, 1, 0.3f}));
}

// Mesh indices follow the order of adding: the glyphs take 0 to 5, the back panel 6 and the
// divider 7, which the expected mesh keys rely on.
SyntheticAsset splits_asset() {
    SyntheticAsset a;
    for (const char* n : {"VoxelLuxe_Punct_Colon", "VoxelLuxe_Upper_E", "VoxelLuxe_Upper_I", "VoxelLuxe_Upper_L",
                          "VoxelLuxe_Upper_R", "VoxelLuxe_Upper_T"})
        a.glyph(n);
    a.node("SplitPanel_Back", {{"Panel_Graphite_Transparent", {{-7, 0, -0.03f}, {7, 12, 0.03f}}, 0.9f}});
    a.node("SplitRow_Divider.001", {{"Divider_Cyan", {{-6.44f, -0.03f, -0.02f}, {6.44f, 0.03f, 0.02f}}}});
    return a;
}

TEST(SplitsExtension, BuildsAndMergesIntoTheMainRegistry) {
    auto ext = build_splits_extension(splits_asset().model());
    ASSERT_TRUE(ext) << ext.error().to_string();
    EXPECT_EQ(ext->glyphs.size(), 6u);
    const auto& divider = ext->primitives.at(VoxelLuxeSplitsPrimitiveKind::RowDivider);
    EXPECT_TRUE(divider.divider);
    EXPECT_EQ(divider.node_name, "SplitRow_Divider.001");
    EXPECT_EQ(divider.mesh_key, "voxel_luxe_splits_extension::mesh::7::primitive::0");
    EXPECT_FALSE(ext->primitives.at(VoxelLuxeSplitsPrimitiveKind::PanelBack).divider);

    auto registry = build_glyph_registry(full_glyph_asset().model());
    ASSERT_TRUE(registry);
    ASSERT_TRUE(merge_splits_glyphs(*registry, *ext));
    // The copy is the state after one merge; merging the same extension again must not add
    // entries.
    const auto once = *registry;
    ASSERT_TRUE(merge_splits_glyphs(*registry, *ext));
    EXPECT_EQ(registry->size(), once.size());
    // A merged glyph keeps the extension's label in its key, so it can't be mistaken for mesh 1 of
    // the full set.
    EXPECT_EQ(registry->at(VoxelLuxeGlyphKey::upper('E')).mesh_keys[0], "voxel_luxe_splits_extension::mesh::1::primitive::0");
}

TEST(SplitsExtension, FailuresCarryTheirTexts) {
    auto two = splits_asset();
    // One primitive is the rule for panel parts, while a glyph may have several.
    two.remove("SplitPanel_Back").node("SplitPanel_Back", {{"Panel_Graphite_Transparent"}, {"Panel_Graphite_Transparent"}});
    EXPECT_EQ(build_splits_extension(two.model()).error().to_string(),
              "Voxel Luxe splits primitive 'SplitPanel_Back' mesh must have exactly one primitive");
    auto dup = splits_asset();
    // The message lists the nodes in asset order, so the suffixed divider from splits_asset comes
    // first.
    dup.node("SplitRow_Divider", {{"Divider_Cyan"}});
    EXPECT_EQ(build_splits_extension(dup.model()).error().to_string(),
              "duplicate Voxel Luxe splits primitive 'SplitRow_Divider' from nodes 'SplitRow_Divider.001' and "
              "'SplitRow_Divider'");
    auto gone = splits_asset();
    gone.remove("SplitPanel_Back");
    EXPECT_EQ(build_splits_extension(gone.model()).error().to_string(),
              "missing required Voxel Luxe splits primitive 'SplitPanel_Back'");
    auto odd = splits_asset();
    odd.remove("SplitRow_Divider.001").node("SplitRow_Divider", {{"Neon"}});
    EXPECT_EQ(build_splits_extension(odd.model()).error().to_string(),
              "Voxel Luxe splits primitive 'SplitRow_Divider' uses unknown material 'Neon'");
}

TEST(MergeLetterGlyphs, KeepsWhatItInsertedBeforeAFailure) {
    auto registry = build_glyph_registry(full_glyph_asset().model());
    ASSERT_TRUE(registry);
    auto partial = full_glyph_asset();
    partial.remove("VoxelLuxe_Upper_L");
    auto r = merge_letter_glyphs(*registry, partial.model(), "voxel_luxe_fullset");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "missing required Voxel Luxe glyph 'VoxelLuxe_Upper_L'");
    EXPECT_TRUE(registry->contains(VoxelLuxeGlyphKey::upper('I')));
    EXPECT_FALSE(registry->contains(VoxelLuxeGlyphKey::upper('R')));
}

}  // namespace
}  // namespace kelvo::voxel_luxe
