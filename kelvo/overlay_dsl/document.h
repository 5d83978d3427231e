#pragma once
// The root of a Kelvo overlay document, its metadata and transition presets, and the two writers
// every record of the document has: the compact JSON text (whose bytes feed the preset
// fingerprint) and the value tree (from which presets are saved).
#include <optional>
#include <string>
#include <vector>

#include "kelvo/layout/layout_spec.h"
#include "kelvo/overlay_dsl/assets.h"
#include "kelvo/overlay_dsl/layers.h"
#include "kelvo/overlay_dsl/parameters.h"
#include "kelvo/overlay_dsl/timelines.h"
#include "kelvo/overlay_dsl/vfx.h"

namespace kelvo::overlay_dsl {

struct OverlayMetadata {
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> author;
    std::optional<std::string> created_with;
    std::vector<std::string> tags;
    std::optional<std::string> thumbnail;
    std::optional<std::string> picker_group;
    bool operator==(const OverlayMetadata&) const = default;
};

struct TransitionPreset {
    std::string id;
    std::optional<std::string> name;
    Easing easing;
    bool operator==(const TransitionPreset&) const = default;
};

struct OverlayDslDocument {
    std::uint32_t schema_version = 0;
    OverlayMetadata metadata;
    std::vector<OverlayAsset> assets;
    std::vector<OverlayParameter> parameters;
    std::vector<TransitionPreset> transitions;
    std::vector<OverlayLayer> layers;
    std::vector<OverlayTimeline> timelines;
    std::vector<VfxSystem> systems;
    std::optional<layout::KelvoLayoutSpec> layout;

    // Built, copied, moved, compared and destroyed in document.cpp: inline, every file that copies
    // a document compiled every layer, system and layout type's members again (about 200 MB of
    // compiler memory per file).
    OverlayDslDocument();
    OverlayDslDocument(const OverlayDslDocument&);
    OverlayDslDocument(OverlayDslDocument&&) noexcept;
    OverlayDslDocument& operator=(const OverlayDslDocument&);
    OverlayDslDocument& operator=(OverlayDslDocument&&) noexcept;
    ~OverlayDslDocument();
    bool operator==(const OverlayDslDocument&) const;
};

const json::RecordSpec<OverlayMetadata>& record_spec(const OverlayMetadata*);
const json::RecordSpec<TransitionPreset>& record_spec(const TransitionPreset*);
const json::RecordSpec<OverlayDslDocument>& record_spec(const OverlayDslDocument*);

// Reads any record of the document from a value tree.
template <typename T>
json::ReadResult<T> read_value(const json::Value& v) {
    return json::read_tree<T>(v);
}

// The compact JSON text of a record: no white space, every declared key in declared order.
template <typename T>
std::string compact_json(const T& v) {
    json::Writer w = json::Writer::compact();
    json::Codec<T>::write(w, v);
    auto text = w.take();
    return text ? std::move(*text) : std::string();
}

// The value tree of a record, with the same keys in the same order.
template <typename T>
json::Value value_tree(const T& v) {
    json::Writer w = json::Writer::tree();
    json::Codec<T>::write(w, v);
    return w.take_tree();
}

// Removes every object member whose value is null, at every depth (null array elements stay):
// absent optional members are written as null, and a saved document leaves them out.
void drop_null_members(json::Value& tree);

}  // namespace kelvo::overlay_dsl
