// The asset generator's stand-in models: identical bytes on every run, and read back through the
// importer they satisfy every registry with the sizes the layouts assume.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "common/process_temp_dir.h"
#include "kelvo/pixel_segment/part_registry.h"
#include "kelvo/voxel_luxe/glyph_registry.h"
#include "voxel_luxe_stand_ins.h"

namespace kelvo::voxel_luxe {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line-end bytes untouched. A file that can't be opened gives an empty string,
// not an error.
std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The tests pick files by index, so the order is fixed: 0 is the main set, 1 the splits extension,
// 2 to 4 the glyph sets that bring their own letters and 5 the panel kit.
const char* const kFiles[] = {"gltf/voxel_luxe/VoxelLuxe_FullSet.glb",  "gltf/voxel_luxe/VoxelLuxe_SplitsExtension.glb",
                              "gltf/pixel_glow/PixelGlow_FullSet.glb",  "gltf/pixel_glow/PixelGlow_Brixelon.glb",
                              "gltf/pixel_glow/PixelGlow_Upheaval.glb", "gltf/pixel_glow/PixelSegment_Panel.glb"};

class GeneratedModels : public ::testing::Test {
protected:
    // The models are written once and shared by the whole suite, so tests must only read folder a.
    static void SetUpTestSuite() {
        dir_ = new corvanta::testing::ProcessTempDir("cv_voxel_luxe_models_");
        ASSERT_EQ(kelvo_stand_ins::write_voxel_luxe_models(dir_->path() / "a"), "");
    }
    static void TearDownTestSuite() { delete dir_; }
    static assets::ImportedGltf import(const char* file) {
        auto r = assets::import_gltf_file(dir_->path() / "a" / file);
        EXPECT_TRUE(r) << file << ": " << (r ? "" : r.error().to_string());
        // A failed import is recorded as a failure, and the empty model lets the caller go on to
        // its own check of the registry.
        return r ? *r : assets::ImportedGltf{};
    }
    static inline corvanta::testing::ProcessTempDir* dir_ = nullptr;
};

TEST_F(GeneratedModels, TwoRunsWriteTheSameBytes) {
    ASSERT_EQ(kelvo_stand_ins::write_voxel_luxe_models(dir_->path() / "b"), "");
    for (const char* f : kFiles) {
        const auto a = bytes(dir_->path() / "a" / f);
        // Two missing files would compare equal, so this check keeps the test from passing on
        // nothing.
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, bytes(dir_->path() / "b" / f)) << f;
    }
}

TEST_F(GeneratedModels, LuxeSetAndSplitsExtensionBuildWithTheirSizes) {
    auto registry = build_glyph_registry(import(kFiles[0]));
    ASSERT_TRUE(registry) << registry.error().to_string();
    auto ext = build_splits_extension(import(kFiles[1]));
    ASSERT_TRUE(ext) << ext.error().to_string();
    ASSERT_TRUE(merge_splits_glyphs(*registry, *ext));
    EXPECT_EQ(registry->size(), 43u);  // 28 required, 9 optional, 6 from the extension
    const auto& eight = registry->at(VoxelLuxeGlyphKey::digit_of(8));
    EXPECT_NEAR(eight.bounds.max[1] - eight.bounds.min[1], 1.44f, 0.01f);
    // Top and bottom cancel out, which puts the glyph's centre at y = 0 and makes its half height
    // 0.72.
    EXPECT_NEAR(eight.bounds.max[1] + eight.bounds.min[1], 0.0f, 0.01f);
    EXPECT_LT(eight.bounds.max[0] - eight.bounds.min[0], 1.4f);
    EXPECT_EQ(eight.materials.front(), VoxelLuxeMaterialClass::SideNavy);
    const auto& back = ext->primitives.at(VoxelLuxeSplitsPrimitiveKind::PanelBack);
    EXPECT_NEAR(back.bounds.max[0] - back.bounds.min[0], 14.0f, 1e-4);
    // The panel's origin lies on its bottom edge, not at its centre, so placing the panel means
    // placing that edge.
    EXPECT_NEAR(back.bounds.min[1], 0.0f, 1e-4);
    EXPECT_NEAR(back.bounds.max[1], 12.0f, 1e-4);
    EXPECT_NEAR(back.material_factors[3], 0.9f, 1e-6);
    const auto& divider = ext->primitives.at(VoxelLuxeSplitsPrimitiveKind::RowDivider);
    EXPECT_NEAR(divider.bounds.max[0] - divider.bounds.min[0], 12.88f, 1e-4);
}

TEST_F(GeneratedModels, PixelGlowSetsAndThePanelKitBuild) {
    for (const char* f : {kFiles[2], kFiles[3], kFiles[4]}) {
        const auto model = import(f);
        auto registry = build_glyph_registry(model);
        ASSERT_TRUE(registry) << f << ": " << registry.error().to_string();
        // Each of these files also holds the six splits glyphs, so no extension is needed to reach
        // 37 + 6 = 43.
        ASSERT_TRUE(merge_letter_glyphs(*registry, model, kFullSetLabel)) << f;
        EXPECT_EQ(registry->size(), 43u) << f;
        const auto& zero = registry->at(VoxelLuxeGlyphKey::digit_of(0));
        EXPECT_NEAR(zero.bounds.max[1] - zero.bounds.min[1], 1.8f, 0.1f) << f;  // less the dot gaps
    }
    auto parts = pixel_segment::build_part_registry(import(kFiles[5]));
    ASSERT_TRUE(parts) << parts.error().to_string();
    EXPECT_EQ(parts->size(), 8u);
    // Four fill columns fit one cell of the bar.
    const auto& fill = parts->at(pixel_segment::PixelSegmentPart::BarCellFill).bounds;
    // 7.6114283 / 14 is about 0.5437, so one fill must be narrower than about 0.1359.
    EXPECT_LT(4 * (fill.max[0] - fill.min[0]), 7.6114283f / 14);
}

}  // namespace
}  // namespace kelvo::voxel_luxe
