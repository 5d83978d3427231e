/*
 * Declares how each asset type maps to JSON: its keys, their order and how a missing key is
 * treated. The overloads are told apart by pointer type alone and never read the pointer. Each
 * table is a local static, built on the first call and returned by reference afterwards. Writers
 * emit keys in the order declared here and the compact text feeds the preset fingerprint, so
 * reordering fields changes fingerprints.
 */
#include "kelvo/overlay_dsl/assets.h"

namespace kelvo::overlay_dsl {

using json::field;
using enum json::Missing;

const json::RecordSpec<ImageAsset>& record_spec(const ImageAsset*) {
    static const json::RecordSpec<ImageAsset> spec{"variant OverlayAssetKind::Image", {field<&ImageAsset::uri>("uri")}, kRecord};
    return spec;
}

const json::RecordSpec<FontAsset>& record_spec(const FontAsset*) {
    static const json::RecordSpec<FontAsset> spec{"variant OverlayAssetKind::Font",
                                                  {
                                                      field<&FontAsset::uri>("uri"),
                                                      field<&FontAsset::family>("family"),
                                                  },
                                                  kRecord};
    return spec;
}

const json::RecordSpec<LottieAsset>& record_spec(const LottieAsset*) {
    static const json::RecordSpec<LottieAsset> spec{
        "variant OverlayAssetKind::Lottie", {field<&LottieAsset::uri>("uri")}, kRecord};
    return spec;
}

const json::RecordSpec<GltfAsset>& record_spec(const GltfAsset*) {
    // base and scene carry different Missing markers; GltfAsset itself starts base at Project and
    // scene empty.
    static const json::RecordSpec<GltfAsset> spec{"variant OverlayAssetKind::Gltf",
                                                  {
                                                      field<&GltfAsset::uri>("uri"),
                                                      field<&GltfAsset::base>("base", defaulted),
                                                      field<&GltfAsset::scene>("scene", optional),
                                                  },
                                                  kRecord};
    return spec;
}

const json::RecordSpec<TextureAsset>& record_spec(const TextureAsset*) {
    static const json::RecordSpec<TextureAsset> spec{
        "variant OverlayAssetKind::Texture", {field<&TextureAsset::uri>("uri")}, kRecord};
    return spec;
}

const json::TaggedSpec& tagged_spec(const OverlayAssetKind*) {
    // The names stand in the order of the variant's alternatives, and position is the only thing
    // here that ties "font" to FontAsset. A new kind belongs at the same place in both lists. The
    // array is static so that it lives as long as the spec.
    static constexpr std::string_view names[] = {"image", "font", "lottie", "gltf", "texture"};
    static const json::TaggedSpec spec{"OverlayAssetKind", "type", names};
    return spec;
}

const json::RecordSpec<OverlayAsset>& record_spec(const OverlayAsset*) {
    // The kind has no object of its own: its tag and members sit beside id and name, as in
    // {"id":"hero","type":"gltf","uri":"a.glb"}. The key "type" must equal the one in the tagged
    // spec. This record uses kMapRecord where the kinds use kRecord.
    static const json::RecordSpec<OverlayAsset> spec{
        "OverlayAsset",
        {
            field<&OverlayAsset::id>("id"),
            field<&OverlayAsset::name>("name", defaulted),
            json::merged_field<&OverlayAsset::kind, json::TaggedCodec<OverlayAssetKind>>("type"),
        },
        kMapRecord};
    return spec;
}

}  // namespace kelvo::overlay_dsl
