/*
 * Converts the parameter record to and from a JSON value tree. Reading accepts an object or a
 * positional array, and both routes go through read_field, so an index means the same field in
 * either form. Errors are recorded in a TreeReader and handed back in place of a record; a partly
 * filled one never leaves the reader.
 */
#include "kelvo/effects/curl_params.h"

#include <optional>
#include <string_view>

#include "core/json/codec.h"
#include "core/json/tree_reader.h"

namespace kelvo {

namespace json = corvanta::json;

namespace {

// The position in this table is also the case number in read_field and the slot in the array form,
// so all three must be reordered together.
constexpr std::array<std::string_view, 9> k_keys = {"noise_scale",    "speed",   "lifetime", "particle_size", "color",
                                                    "particle_count", "seed_lo", "seed_hi",  "fluid_blend"};

bool read_field(json::TreeReader& t, std::size_t index, const json::Value& v, CurlParams& out) {
    switch (index) {
        case 0: return json::Codec<float>::read_tree(t, v, out.noise_scale);
        case 1: return json::Codec<float>::read_tree(t, v, out.speed);
        case 2: return json::Codec<float>::read_tree(t, v, out.lifetime);
        case 3: return json::Codec<float>::read_tree(t, v, out.particle_size);
        case 4: return json::Codec<std::array<float, 4>>::read_tree(t, v, out.color);
        case 5: return json::Codec<std::uint32_t>::read_tree(t, v, out.particle_count);
        case 6: return json::Codec<std::uint32_t>::read_tree(t, v, out.seed_lo);
        case 7: return json::Codec<std::uint32_t>::read_tree(t, v, out.seed_hi);
        case 8: return json::Codec<float>::read_tree(t, v, out.fluid_blend);
        default: return true;
    }
}

}  // namespace

json::ReadResult<CurlParams> read_curl_params(const json::Value& value) {
    json::TreeReader t;
    CurlParams out;
    if (value.is_object()) {
        std::array<bool, 9> seen{};
        for (const auto& m : value.as_object()) {
            std::optional<std::size_t> index;
            for (std::size_t i = 0; i < k_keys.size(); ++i)
                if (m.key == k_keys[i]) index = i;
            if (!index) continue;  // unknown keys are read past
            // Tested before the value is read, so a repeated key fails even if both values agree.
            if (seen[*index]) {
                t.fail(json::duplicate_field(k_keys[*index]));
                return tl::unexpected(t.take_error());
            }
            seen[*index] = true;
            if (!read_field(t, *index, m.value, out)) return tl::unexpected(t.take_error());
        }
        // Missing keys are looked for in table order and the first one is reported: an empty
        // object names noise_scale. The record's defaults never fill a gap.
        for (std::size_t i = 0; i < k_keys.size(); ++i) {
            if (seen[i]) continue;
            t.fail(json::missing_field(k_keys[i]));
            return tl::unexpected(t.take_error());
        }
        return out;
    }
    if (value.is_array()) {
        const auto& a = value.as_array();
        // Short and long arrays fail with different expectations; 8 and 10 elements both report
        // their real size.
        if (a.size() < 9) {
            t.fail(json::invalid_length(a.size(), json::struct_with_elements("CurlParams", 9)));
            return tl::unexpected(t.take_error());
        }
        if (a.size() > 9) {
            t.fail(json::invalid_length(a.size(), "fewer elements in array"));
            return tl::unexpected(t.take_error());
        }
        // Slot 4 is itself an array, the four color components, so nine outer values carry twelve
        // numbers.
        for (std::size_t i = 0; i < 9; ++i)
            if (!read_field(t, i, a[i], out)) return tl::unexpected(t.take_error());
        return out;
    }
    t.fail(json::invalid_type(value.describe(), "struct CurlParams"));
    return tl::unexpected(t.take_error());
}

// Widening float to double is exact, so 0.3f is stored as the float's full value, about
// 0.30000001, rather than as 0.3.
json::Value write_curl_params(const CurlParams& p) {
    auto v = json::Value::object();
    v.set("noise_scale", json::Value(static_cast<double>(p.noise_scale)));
    v.set("speed", json::Value(static_cast<double>(p.speed)));
    v.set("lifetime", json::Value(static_cast<double>(p.lifetime)));
    v.set("particle_size", json::Value(static_cast<double>(p.particle_size)));
    json::Value::Array color;
    for (float c : p.color) color.emplace_back(static_cast<double>(c));
    v.set("color", json::Value(std::move(color)));
    v.set("particle_count", json::Value(static_cast<std::uint64_t>(p.particle_count)));
    v.set("seed_lo", json::Value(static_cast<std::uint64_t>(p.seed_lo)));
    v.set("seed_hi", json::Value(static_cast<std::uint64_t>(p.seed_hi)));
    v.set("fluid_blend", json::Value(static_cast<double>(p.fluid_blend)));
    return v;
}

}  // namespace kelvo
