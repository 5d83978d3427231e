#include "kelvo/text_gl/glyph_gpu_mesh.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "common/headless_gl_test.h"
#include "gpu/context.h"

namespace kelvo::text {
namespace {

namespace gpu = corvanta::gpu;

class KelvoGlyphUpload : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        if (FT_New_Face(library_, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face_) != 0) {
            GTEST_SKIP() << "DejaVu Sans Bold is not installed";
        }
    }
    void TearDown() override {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

TEST_F(KelvoGlyphUpload, BuffersHoldTheMeshAndItsSplitCopy) {
    auto mesh = build_glyph_gpu_mesh(face_, U'4', 0.3f, 0.0f, 64);
    ASSERT_TRUE(mesh) << mesh.error().message;
    EXPECT_EQ(mesh->index_buffer.size(), mesh->index_count * 4u);
    EXPECT_EQ(mesh->split.triangle_count * 3, mesh->index_count);
    EXPECT_EQ(mesh->split.vertex_buffer.size(), mesh->index_count * sizeof(GlyphVertex));
    EXPECT_EQ(mesh->split.centroids.size(), mesh->split.triangle_count);
    // Split positions plus their centroid give back the indexed vertex.
    const auto indices = mesh->index_buffer.read(0, 12);
    const auto split = mesh->split.vertex_buffer.read(0, 3 * sizeof(GlyphVertex));
    std::uint32_t first;
    std::memcpy(&first, indices.data(), 4);
    GlyphVertex original, local;
    const auto whole = mesh->vertex_buffer.read(first * sizeof(GlyphVertex), sizeof(GlyphVertex));
    std::memcpy(&original, whole.data(), sizeof original);
    std::memcpy(&local, split.data(), sizeof local);
    EXPECT_NEAR(local.position[0] + mesh->split.centroids[0].x, original.position[0], 1e-5f);
    EXPECT_NEAR(local.position[2] + mesh->split.centroids[0].z, original.position[2], 1e-5f);
}

TEST_F(KelvoGlyphUpload, RoundedGlyphAndMissingOutline) {
    auto mesh = build_glyph_gpu_mesh(face_, U'7', 0.3f, 0.05f, 32);
    ASSERT_TRUE(mesh) << mesh.error().message;
    EXPECT_GT(mesh->index_count, 0u);

    auto missing = build_glyph_gpu_mesh(face_, U' ', 0.3f, 0.0f, 64);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "straight extrusion of ' ': no outline for ' '");
}

TEST_F(KelvoGlyphUpload, BlockDigitSetUploadsAllTwelve) {
    auto set = build_block_digit_meshes(0.54f);
    ASSERT_TRUE(set) << set.error().message;
    ASSERT_EQ(set->size(), 12u);
    EXPECT_FLOAT_EQ(set->at('1').advance, 0.7544f);
    for (const auto& [c, m] : *set) EXPECT_EQ(m.split.triangle_count * 3, m.index_count) << c;
}

}  // namespace
}  // namespace kelvo::text
