// glTF references: the uri rules and resolution inside real project and preset folders.
#include "kelvo/overlay_dsl/asset_refs.h"

#include <fstream>
#include <gtest/gtest.h>

#include "common/process_temp_dir.h"
#include "kelvo/overlay_dsl/loader.h"

namespace kelvo::overlay_dsl {
namespace {
namespace fs = std::filesystem;

TEST(AssetRefs, UriRules) {
    struct Case {
        const char* uri;
        const char* expected;  // the relative path, or the finding's message after the id
    } cases[] = {
        {"models/car.glb", "models/car.glb"},
        {"models\\car.GLB", "models/car.GLB"},
        {"./models/./car.gltf", "models/car.gltf"},
        {"models//car.gltf/", "models/car.gltf"},
        {"  car.glb\t", "car.glb"},
        {"C:/models/car.glb", "' must use a project/preset-relative path"},
        {"https://x/car.glb", "' must use a project/preset-relative path"},
        {"car.glb?v=1", "' must use a project/preset-relative path"},
        {"car.glb#n", "' must use a project/preset-relative path"},
        {"/models/car.glb", "' path must be relative"},
        {"\\models\\car.glb", "' path must be relative"},
        {"../car.glb", "' path may not traverse parent directories"},
        {"a/../b.glb", "' path may not traverse parent directories"},
        {".", "' path is empty"},
        {"./", "' path is empty"},
        {"models/car", "' has no file extension"},
        {"models/.glb", "' has no file extension"},
        {"models/car.\xff", "' has no file extension"},
        {"models/car.obj", "' must use .gltf or .glb"},
    };
    for (const auto& c : cases) {
        Findings f;
        auto r = check_gltf_asset_uri("assets[0].uri", "x", c.uri, f);
        if (r) {
            EXPECT_EQ(r->string(), c.expected) << c.uri;
            EXPECT_TRUE(f.empty()) << c.uri;
        } else {
            ASSERT_EQ(f.size(), 1u) << c.uri;
            EXPECT_EQ(f[0].path, "assets[0].uri");
            EXPECT_EQ(f[0].message, std::string("glTF asset 'x") + c.expected) << c.uri;
        }
    }
    // A blank uri is validation's concern.
    Findings f;
    EXPECT_FALSE(check_gltf_asset_uri("p", "x", "   ", f));
    EXPECT_TRUE(f.empty());
}

class AssetRoots : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(preset() / "models" / "dir.glb");
        fs::create_directories(outside());
        std::ofstream(preset() / "models" / "car.GLB") << "glb";
        std::ofstream(outside() / "secret.glb") << "glb";
        fs::create_symlink(outside() / "secret.glb", preset() / "models" / "link.glb");
        fs::create_directory_symlink(outside(), preset() / "out");
        fs::create_symlink(preset() / "models" / "car.GLB", preset() / "inner.glb");
    }
    fs::path preset() const { return dir_.path() / "preset"; }
    fs::path outside() const { return dir_.path() / "outside"; }

    OverlayDslDocument doc_with(std::vector<std::pair<std::string, AssetBase>> uris) {
        OverlayDslDocument d;
        d.schema_version = 1;
        d.metadata.name = "x";
        for (std::size_t i = 0; i < uris.size(); ++i) {
            d.assets.push_back({"g" + std::to_string(i), std::nullopt, GltfAsset{uris[i].first, uris[i].second, {}}});
        }
        return d;
    }

    corvanta::testing::ProcessTempDir dir_{"kelvo_asset_refs_"};
};

TEST_F(AssetRoots, ResolvesInsideThePresetRoot) {
    auto doc = doc_with({{"models\\car.GLB", AssetBase::Preset}, {"./inner.glb", AssetBase::Preset}});
    doc.assets.insert(doc.assets.begin() + 1, {"img", std::nullopt, ImageAsset{"../not/checked.png"}});
    auto r = resolve_gltf_asset_refs(doc, {std::nullopt, preset()});
    ASSERT_TRUE(r) << r.error().at(0).message;
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ((*r)[0].absolute_path, preset() / "models" / "car.GLB");
    EXPECT_EQ((*r)[0].uri, "models\\car.GLB");
    EXPECT_EQ((*r)[1].relative_path, fs::path("inner.glb"));
}

TEST_F(AssetRoots, EveryBadReferenceIsReported) {
    auto doc = doc_with({{"models/link.glb", AssetBase::Preset},
                         {"out/secret.glb", AssetBase::Preset},
                         {"models/dir.glb", AssetBase::Preset},
                         {"models/car.glb", AssetBase::Project},
                         {"models/missing.glb", AssetBase::Preset},
                         {"a/../b.glb", AssetBase::Preset}});
    auto r = resolve_gltf_asset_refs(doc, {std::nullopt, preset()});
    ASSERT_FALSE(r);
    std::string out;
    for (const auto& f : r.error()) out += f.path + "|" + f.message + "|" + f.hint + "\n";
    const std::string p = preset().string();
    EXPECT_EQ(out, "assets[0].uri|glTF asset 'g0' was not found at " + p +
                       "/models/link.glb|place the .gltf/.glb file "
                       "there or update the asset uri\n"
                       "assets[1].uri|glTF asset 'g1' was not found at " +
                       p +
                       "/out/secret.glb|place the .gltf/.glb file "
                       "there or update the asset uri\n"
                       "assets[2].uri|glTF asset 'g2' was not found at " +
                       p +
                       "/models/dir.glb|place the .gltf/.glb file "
                       "there or update the asset uri\n"
                       "assets[3].uri|project root is required for glTF asset 'g3'|provide a project root while loading this "
                       "overlay or change assets[3].base\n"
                       "assets[4].uri|glTF asset 'g4' was not found at " +
                       p +
                       "/models/missing.glb|place the .gltf/.glb "
                       "file there or update the asset uri\n"
                       "assets[5].uri|glTF asset 'g5' path may not traverse parent directories|keep the asset inside the "
                       "selected project or preset root\n");
}

TEST_F(AssetRoots, LoaderResolvesAfterValidation) {
    const char* text = R"({"schema_version": 1, "metadata": {"name": "x"},
        "assets": [{"id": "car", "type": "gltf", "uri": "models/car.GLB", "base": "preset"}]})";
    auto ok = load_document_file(text, "a.json", {std::nullopt, preset()});
    ASSERT_TRUE(ok) << ok.error().to_string();
    ASSERT_EQ(ok->gltf_assets.size(), 1u);
    EXPECT_EQ(ok->gltf_assets[0].id, "car");

    auto missing_root = load_document_file(text, "a.json", {preset(), std::nullopt});
    ASSERT_FALSE(missing_root);
    EXPECT_NE(missing_root.error().to_string().find("assets[0].uri: preset root is required"), std::string::npos);

    // A document with findings never reaches resolution.
    const char* invalid = R"({"schema_version": 1, "metadata": {"name": ""},
        "assets": [{"id": "car", "type": "gltf", "uri": "/abs.glb", "base": "preset"}]})";
    auto r = load_document_file(invalid, "a.json", {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string().find("abs.glb"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::overlay_dsl
