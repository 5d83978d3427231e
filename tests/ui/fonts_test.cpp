/*
 * Checks that the interface fonts are built into the program and that the glyph atlas is really
 * baked from them. default_font_faces supplies the bytes; FontLibrary takes them, is asked for a
 * font and size, rebuilds its atlas, and then hands out ImGui fonts whose source data is compared
 * with the built-in bytes.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <imgui.h>
#include <set>
#include <string>
#include <utility>

#include "ui/settings.h"
#include "ui/window/font_library.h"

namespace corvanta::ui::window {
namespace {

TEST(Fonts, InterfaceFacesAreBuiltIn) {
    const auto faces = default_font_faces();
    std::set<std::pair<std::string, int>> have;
    for (const auto& f : faces) {
        EXPECT_FALSE(f.data.empty()) << f.family;
        for (const auto& d : f.data) EXPECT_GT(d.size(), 1000u) << f.family;
        have.emplace(f.family, f.weight);
    }
    const std::pair<std::string, int> wanted[] = {{"Switzer", 900},
                                                  {"Inter", 400},
                                                  {"Inter", 700},
                                                  {"Inter", 600},
                                                  {"Orbitron", 400},
                                                  {"Rajdhani", 700},
                                                  {"Rajdhani", 400},
                                                  {"Press Start 2P", 400},
                                                  {"Barlow Condensed", 300},
                                                  {"Barlow Condensed", 400},
                                                  {"Barlow Condensed", 600}};
    for (const auto& w : wanted) EXPECT_TRUE(have.count(w)) << w.first << " " << w.second;
}

// The atlas bakes glyphs from the built-in bytes (WOFF2 through FreeType), not from any file.
TEST(Fonts, AtlasBakesTheBuiltInFaces) {
    // The context must outlive the font library, so the library sits in an inner block and is
    // destroyed before DestroyContext.
    ImGui::CreateContext();
    {
        const auto faces = default_font_faces();
        FontLibrary fonts(faces, "Inter", 1.0f);
        const Font orbitron{"Orbitron", 400, FontStyle::Normal};
        // Asking for a size not yet baked is what makes the rebuild below necessary; the result is
        // ignored, and the font is fetched again afterwards.
        fonts.get(orbitron, 20);
        ASSERT_TRUE(fonts.rebuild_if_needed());
        for (const Font& f : {Font{}, orbitron}) {
            ImFont* baked = fonts.get(f, f.family.empty() ? 16 : 20);
            ASSERT_NE(baked, nullptr);
            ASSERT_NE(baked->ConfigData, nullptr);
            // The NoFallback lookup returns null for a missing glyph, where the plain one would
            // return a substitute and hide the gap.
            EXPECT_NE(baked->FindGlyphNoFallback('A'), nullptr);
            const std::string family = f.family.empty() ? "Inter" : f.family;
            bool from_built_in = false;
            // Any weight of the family may match. Sizes are compared first, so memcmp never reads
            // past the shorter block.
            for (const auto& face : faces)
                if (face.family == family)
                    for (const auto& d : face.data)  // the atlas keeps its own copy of the bytes
                        from_built_in |= static_cast<std::size_t>(baked->ConfigData->FontDataSize) == d.size() &&
                                         std::memcmp(baked->ConfigData->FontData, d.data(), d.size()) == 0;
            EXPECT_TRUE(from_built_in) << family;
        }
        EXPECT_GT(fonts.width("Corvanta", Font{}, 16), 30.0f);
    }
    ImGui::DestroyContext();
}

}  // namespace
}  // namespace corvanta::ui::window
