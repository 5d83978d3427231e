#pragma once
// The value of every tunable particle quantity: bound to a source (with fallback and remap) or a
// constant parameter value, tried in that order without a tag.
#include <optional>
#include <variant>

#include "kelvo/overlay_dsl/layers.h"
#include "kelvo/overlay_dsl/parameter_value.h"

namespace kelvo::overlay_dsl {

struct VfxInputRemap {
    double input_min = 0.0;
    double input_max = 1.0;
    double output_min = 0.0;
    double output_max = 1.0;
    bool clamp = true;
    bool operator==(const VfxInputRemap&) const = default;
};

struct VfxInputBinding {
    BindingSource source;
    std::optional<ParameterValue> fallback;
    std::optional<VfxInputRemap> remap;
    bool operator==(const VfxInputBinding&) const = default;
};

// A constant map that happens to hold binding keys ("source" and a source key) reads back as a
// binding, and a misspelt binding key makes the object a constant map: both as the form states.
struct VfxInput {
    std::variant<VfxInputBinding, ParameterValue> form;
    bool is_binding() const { return form.index() == 0; }
    bool operator==(const VfxInput&) const = default;
};

inline constexpr std::string_view kVfxInputNoMatch = "data did not match any variant of untagged enum VfxInput";

struct VfxInputCodec {
    static bool read(json::Reader& r, VfxInput&) { return r.fail_here("an input is read from a value tree only"); }
    static bool read_tree(json::TreeReader& t, const json::Value& v, VfxInput& out);
    static void write(json::Writer& w, const VfxInput& v);
};

const json::RecordSpec<VfxInputRemap>& record_spec(const VfxInputRemap*);
const json::RecordSpec<VfxInputBinding>& record_spec(const VfxInputBinding*);

}  // namespace kelvo::overlay_dsl

namespace corvanta::json {
template <>
struct Codec<kelvo::overlay_dsl::VfxInput> : kelvo::overlay_dsl::VfxInputCodec {};
}  // namespace corvanta::json
