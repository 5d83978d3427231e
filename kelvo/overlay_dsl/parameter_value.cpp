/*
 * Converts free-form parameter values between value trees and ParameterValue, recursing through
 * lists and maps. Reading goes through one internal function that switches on the value's kind,
 * while ParameterMapCodec reads a top-level map entry by entry through ParameterValueCodec.
 * Writing is mutually recursive: the value writer passes maps to the map writer, which calls back
 * for each entry.
 */
#include "kelvo/overlay_dsl/parameter_value.h"

#include <algorithm>
#include <limits>

namespace kelvo::overlay_dsl {
namespace {

// The forms are told apart by the value's kind alone, so trying them in order comes down to one
// test per kind. A list or map fits only when every element fits; the inner errors are not kept.
// Returns false with the reader's error set: the no-match text, or the nesting limit.
bool read_value(json::TreeReader& t, const json::Value& v, ParameterValue& out) {
    using K = json::Value::Kind;
    switch (v.kind()) {
        case K::UInt:
            // 9223372036854775807 is stored as an integer, while 9223372036854775808 becomes a
            // double, which may round large values to the nearest one it can hold.
            if (v.as_uint() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                out.value = static_cast<std::int64_t>(v.as_uint());
            else
                out.value = static_cast<double>(v.as_uint());
            return true;
        case K::Int: out.value = v.as_int(); return true;
        case K::Float: out.value = v.as_double(); return true;
        case K::Bool: out.value = v.as_bool(); return true;
        case K::String: out.value = v.as_string(); return true;
        case K::Array: {
            // enter and leave bracket one nesting level, which bounds the recursion on deeply
            // nested input; at the limit enter fails and the read ends.
            if (!t.enter()) return false;
            ParameterValue::List list;
            // Caps only the memory reserved up front; a list of more than 4096 elements still
            // grows as it is read.
            list.reserve(std::min<std::size_t>(v.as_array().size(), 4096));
            for (const auto& e : v.as_array()) {
                list.emplace_back();
                // The element is read in place. One that fits no form, as in [1, null], fails the
                // whole list, and out is left untouched because the list is assigned only at the
                // end.
                if (!read_value(t, e, list.back())) return false;
            }
            t.leave();
            out.value = std::move(list);
            return true;
        }
        case K::Object: {
            if (!t.enter()) return false;
            ParameterValue::Map map;
            for (const auto& m : v.as_object()) {
                ParameterValue e;
                if (!read_value(t, m.value, e)) return false;
                map.insert_or_assign(m.key, std::move(e));
            }
            t.leave();
            out.value = std::move(map);
            return true;
        }
        case K::Null: break;
    }
    return t.fail_text(kParameterValueNoMatch);
}

}  // namespace

bool ParameterValueCodec::read_tree(json::TreeReader& t, const json::Value& v, ParameterValue& out) {
    // Nested values recurse through read_value, not through this method, so one scope covers the
    // whole value.
    json::TreeReader::BufferedScope scope(t);
    return read_value(t, v, out);
}

void ParameterValueCodec::write(json::Writer& w, const ParameterValue& v) {
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            // The chain is resolved at compile time for each alternative; its last branch takes
            // the map, so a new alternative needs a branch before it.
            if constexpr (std::is_same_v<F, std::int64_t>)
                w.i64(f);
            else if constexpr (std::is_same_v<F, double>)
                w.f64(f);
            else if constexpr (std::is_same_v<F, bool>)
                w.boolean(f);
            else if constexpr (std::is_same_v<F, std::string>)
                w.string(f);
            else if constexpr (std::is_same_v<F, ParameterValue::List>) {
                w.begin_array();
                for (const auto& e : f) write(w, e);
                w.end_array();
            } else {
                ParameterMapCodec::write(w, f);
            }
        },
        v.value);
}

// Unlike a map nested in a value, the outer map does not call enter itself. On failure out may
// hold the entries read so far, so use it only when true is returned.
bool ParameterMapCodec::read_tree(json::TreeReader& t, const json::Value& v, ParameterValue::Map& out) {
    if (!v.is_object()) return t.fail_type(v, "a map");
    out.clear();
    for (const auto& m : v.as_object()) {
        ParameterValue e;
        if (!ParameterValueCodec::read_tree(t, m.value, e)) return false;
        out.insert_or_assign(m.key, std::move(e));
    }
    return true;
}

void ParameterMapCodec::write(json::Writer& w, const ParameterValue::Map& v) {
    w.begin_object();
    for (const auto& [k, e] : v) {
        w.key(k);
        ParameterValueCodec::write(w, e);
    }
    w.end_object();
}

}  // namespace kelvo::overlay_dsl
