/*
 * Holds the in-memory form of an asset: an id, an optional name and a variant that says which kind
 * of file it is and carries that kind's members. The spec overloads at the end connect these types
 * to the JSON reader and writers.
 */
#pragma once
// Assets: files the document's layers draw or load. The kind is merged into the asset's map.
#include <optional>
#include <string>
#include <variant>

#include "kelvo/overlay_dsl/schema.h"

namespace kelvo::overlay_dsl {

enum class AssetBase : std::uint8_t { Project, Preset };
// Listed in enumerator order, Project then Preset; a new base needs its text at the same position.
inline constexpr std::string_view kAssetBaseTexts[] = {"project", "preset"};
// The parameter is unnamed because only its type matters, to select this overload.
constexpr json::EnumTable<AssetBase> enum_table(AssetBase) { return {"AssetBase", kAssetBaseTexts}; }

struct ImageAsset {
    std::string uri;
    bool operator==(const ImageAsset&) const = default;
};
struct FontAsset {
    std::string uri;
    std::string family;
    bool operator==(const FontAsset&) const = default;
};
struct LottieAsset {
    std::string uri;
    bool operator==(const LottieAsset&) const = default;
};
struct GltfAsset {
    std::string uri;
    // The base a GltfAsset has until something else is set.
    AssetBase base = AssetBase::Project;
    std::optional<std::string> scene;
    bool operator==(const GltfAsset&) const = default;
};
struct TextureAsset {
    std::string uri;
    bool operator==(const TextureAsset&) const = default;
};

using OverlayAssetKind = std::variant<ImageAsset, FontAsset, LottieAsset, GltfAsset, TextureAsset>;

struct OverlayAsset {
    std::string id;
    std::optional<std::string> name;
    // A default-built asset holds an ImageAsset, the first alternative.
    OverlayAssetKind kind;
    bool operator==(const OverlayAsset&) const = default;
};

const json::RecordSpec<ImageAsset>& record_spec(const ImageAsset*);
const json::RecordSpec<FontAsset>& record_spec(const FontAsset*);
const json::RecordSpec<LottieAsset>& record_spec(const LottieAsset*);
const json::RecordSpec<GltfAsset>& record_spec(const GltfAsset*);
const json::RecordSpec<TextureAsset>& record_spec(const TextureAsset*);
const json::TaggedSpec& tagged_spec(const OverlayAssetKind*);
const json::RecordSpec<OverlayAsset>& record_spec(const OverlayAsset*);

}  // namespace kelvo::overlay_dsl
