#pragma once
// The document's free-form value: an integer, a number, a boolean, a text, a list or a map (keys
// held in ascending byte order). Read as an untagged value: an integer that fits a signed 64-bit
// value is an Integer, any other number a Number; null fits no form.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/json/record.h"

namespace kelvo::overlay_dsl {

namespace json = corvanta::json;

struct ParameterValue {
    using List = std::vector<ParameterValue>;
    using Map = std::map<std::string, ParameterValue>;
    std::variant<std::int64_t, double, bool, std::string, List, Map> value = std::int64_t{0};

    static ParameterValue integer(std::int64_t v) { return {v}; }
    static ParameterValue number(double v) { return {v}; }
    static ParameterValue boolean(bool v) { return {v}; }
    static ParameterValue text(std::string v) { return {std::move(v)}; }

    bool is_integer() const { return value.index() == 0; }
    bool is_number() const { return value.index() == 1; }
    const std::string* as_text() const { return std::get_if<std::string>(&value); }
    bool operator==(const ParameterValue&) const = default;
};

inline constexpr std::string_view kParameterValueNoMatch = "data did not match any variant of untagged enum ParameterValue";

struct ParameterValueCodec {
    static bool read(json::Reader& r, ParameterValue&) { return r.fail_here("a parameter value is read from a value tree only"); }
    static bool read_tree(json::TreeReader& t, const json::Value& v, ParameterValue& out);
    static void write(json::Writer& w, const ParameterValue& v);
};

// Text-keyed maps of parameter values (a layer's parameters), written in key order.
struct ParameterMapCodec {
    static bool read(json::Reader& r, ParameterValue::Map&) {
        return r.fail_here("a parameter map is read from a value tree only");
    }
    static bool read_tree(json::TreeReader& t, const json::Value& v, ParameterValue::Map& out);
    static void write(json::Writer& w, const ParameterValue::Map& v);
};

}  // namespace kelvo::overlay_dsl

namespace corvanta::json {
template <>
struct Codec<kelvo::overlay_dsl::ParameterValue> : kelvo::overlay_dsl::ParameterValueCodec {};
}  // namespace corvanta::json
