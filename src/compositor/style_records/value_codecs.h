#pragma once
// Value codecs the style and layout records share beyond the generic ones of core/json:
//  - LenientNumber<T>: a plain float whose writer puts null for a non-finite value; on reading,
//    null keeps the member's default, so a file holding such a null still opens.
//  - UuidText: a UUID written as lower-case hyphenated text, read from any standard text form.
#include <optional>
#include <string_view>

#include "core/json/codec.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::style {

template <typename T>
struct LenientNumber {
    static bool read(json::Reader& r, T& out) {
        if (r.peek_ws() == 'n') {
            json::Scalar s;
            return r.read_scalar(s);
        }
        return json::Codec<T>::read(r, out);
    }
    static bool read_tree(json::TreeReader& t, const json::Value& v, T& out) {
        if (v.is_null()) return true;
        return json::Codec<T>::read_tree(t, v, out);
    }
    static void write(json::Writer& w, T v) { json::Codec<T>::write(w, v); }
};

// An optional value read and written by another codec; null reads as absent.
template <typename Inner, typename T>
using OptionalOf = json::OptionalCodec<Inner, T>;

using LenientF32 = LenientNumber<float>;
using LenientF64 = LenientNumber<double>;

using telemetry::parse_uuid;

struct UuidText {
    static constexpr std::string_view kExpected = "a UUID string";
    static bool read(json::Reader& r, telemetry::Uuid& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, telemetry::Uuid& out);
    static void write(json::Writer& w, const telemetry::Uuid& v) { w.string(v.to_string()); }
};

}  // namespace corvanta::compositor::style
