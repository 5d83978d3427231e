/*
 * Moves values between JSON and C++ types through Codec specialisations picked at compile time,
 * with containers calling the codecs of their element types. The text path pulls from a Reader and
 * the tree path walks a Value with a TreeReader; the scalar codecs check the kind on both before
 * they store anything. A false from a read has to end the whole read: nested codecs hand it
 * straight up, containers return without their leave() call, and a list, map or fixed array may be
 * left partly filled. Writers return nothing, so a codec reports no failure while writing.
 */
#pragma once
// Value codecs: for each kind of member one reader from JSON text, one reader from a parsed tree
// and one writer, chosen by the member's C++ type:
//   bool, 8..64-bit integers, float (f32), double (f64), std::string (text),
//   std::filesystem::path (path string), DateTime (RFC 3339), Value (free-form),
//   std::optional<T> (null reads as absent), std::vector<T> (list), std::array<T, N> (fixed
//   array), std::pair<A, B> (pair), std::map<std::string, T> and std::map<Enum, T> (maps),
//   enumerations with an enum_table(), and records with a record_spec() (record.h).
// A field may name another codec explicitly (see record.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json/date_time.h"
#include "core/json/enum_table.h"
#include "core/json/error.h"
#include "core/json/reader.h"
#include "core/json/tree_reader.h"
#include "core/json/value.h"
#include "core/json/writer.h"
#include "core/numeric.h"

namespace corvanta::json {

// Declared but not defined, so a member type without a specialisation fails to compile instead of
// being read in some default way. The second parameter exists for specialisations that select a
// group of types with enable_if.
template <typename T, typename = void>
struct Codec;

namespace detail {

// Type error for a scalar (or the start of an array/object) at the place where it stands.
inline bool type_error(Reader& r, const Scalar& s, std::string_view expected) {
    // The scalar has already been read when its kind turns out wrong, so the error is placed at
    // its end.
    return r.fail_at(s.end, invalid_type(s.describe(), expected));
}

// The text goes into error messages as the expected type: 300 read into a std::uint8_t is reported
// as an invalid value where u8 was expected.
template <typename I>
constexpr std::string_view int_name() {
    if constexpr (std::is_same_v<I, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<I, std::uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<I, std::uint32_t>)
        return "u32";
    else if constexpr (std::is_same_v<I, std::uint64_t>)
        return "u64";
    else if constexpr (std::is_same_v<I, std::int8_t>)
        return "i8";
    else if constexpr (std::is_same_v<I, std::int16_t>)
        return "i16";
    else if constexpr (std::is_same_v<I, std::int32_t>)
        return "i32";
    else
        return "i64";
}

// Only the upper bound needs a check, as v cannot be negative. For std::int8_t, 127 passes and 128
// does not.
template <typename I>
bool int_in_range_u(std::uint64_t v) {
    return v <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
}

// Meant for negative numbers only: the upper bound is not compared, so a large positive v would
// pass for a narrow signed type. For std::int8_t, -128 passes and -129 does not; an unsigned type
// takes none.
template <typename I>
bool int_in_range_i(std::int64_t v) {
    if constexpr (std::is_unsigned_v<I>)
        return false;
    else
        return v >= static_cast<std::int64_t>(std::numeric_limits<I>::min());
}

template <typename T>
struct is_optional : std::false_type {};
// Matches the plain std::optional type only; a const or reference form of it falls to the false
// case above.
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

}  // namespace detail

// ---- scalars ------------------------------------------------------------------------------

template <>
struct Codec<bool> {
    // The scalar is consumed before its kind is looked at, and out keeps its old value unless a
    // boolean was found. Numbers and strings are not converted to one.
    static bool read(Reader& r, bool& out) {
        Scalar s;
        if (!r.read_scalar(s)) return false;
        if (s.kind != Scalar::Kind::Bool) return detail::type_error(r, s, "a boolean");
        out = s.b;
        return true;
    }
    static bool read_tree(TreeReader& t, const Value& v, bool& out) {
        if (!v.is_bool()) return t.fail_type(v, "a boolean");
        out = v.as_bool();
        return true;
    }
    static void write(Writer& w, bool v) { w.boolean(v); }
};

// Covers the integral types except bool, which has its own codec. Only the UInt and Int kinds are
// taken, so a Float scalar is a type error and is never truncated.
template <typename I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool read(Reader& r, I& out) {
        Scalar s;
        if (!r.read_scalar(s)) return false;
        constexpr auto name = detail::int_name<I>();
        if (s.kind == Scalar::Kind::UInt) {
            // The range check must come before the cast, which would wrap without a word: 300
            // would become 44 in a std::uint8_t.
            if (!detail::int_in_range_u<I>(s.u)) return r.fail_at(s.end, invalid_value(s.describe(), name));
            out = static_cast<I>(s.u);
            return true;
        }
        if (s.kind == Scalar::Kind::Int) {
            if (!detail::int_in_range_i<I>(s.i)) return r.fail_at(s.end, invalid_value(s.describe(), name));
            out = static_cast<I>(s.i);
            return true;
        }
        return detail::type_error(r, s, name);
    }
    // Applies the same two range checks as the text path, so a number is accepted or refused alike
    // whether it comes from text or from a tree.
    static bool read_tree(TreeReader& t, const Value& v, I& out) {
        constexpr auto name = detail::int_name<I>();
        if (v.kind() == Value::Kind::UInt) {
            if (!detail::int_in_range_u<I>(v.as_uint())) return t.fail_value(v, name);
            out = static_cast<I>(v.as_uint());
            return true;
        }
        if (v.kind() == Value::Kind::Int) {
            if (!detail::int_in_range_i<I>(v.as_int())) return t.fail_value(v, name);
            out = static_cast<I>(v.as_int());
            return true;
        }
        return t.fail_type(v, name);
    }
    static void write(Writer& w, I v) {
        // Widening by signedness keeps each value intact: a std::uint64_t above the signed maximum
        // would turn negative if it went through i64.
        if constexpr (std::is_signed_v<I>)
            w.i64(v);
        else
            w.u64(v);
    }
};

template <>
struct Codec<double> {
    static bool read(Reader& r, double& out) {
        Scalar s;
        if (!r.read_scalar(s)) return false;
        // Whole numbers are welcome too, so 2 reads as 2.0. A double holds integers exactly only
        // up to 2^53, and larger ones may be rounded.
        if (s.kind != Scalar::Kind::UInt && s.kind != Scalar::Kind::Int && s.kind != Scalar::Kind::Float)
            return detail::type_error(r, s, "f64");
        out = s.as_double();
        return true;
    }
    static bool read_tree(TreeReader& t, const Value& v, double& out) {
        if (!v.is_number()) return t.fail_type(v, "f64");
        out = v.as_double();
        return true;
    }
    static void write(Writer& w, double v) { w.f64(v); }
};

template <>
struct Codec<float> {
    static bool read(Reader& r, float& out) {
        Scalar s;
        if (!r.read_scalar(s)) return false;
        if (s.kind != Scalar::Kind::UInt && s.kind != Scalar::Kind::Int && s.kind != Scalar::Kind::Float)
            return detail::type_error(r, s, "f32");
        // The number is taken as a double first and then narrowed; the tree path below uses the
        // same to_f32, so the narrowing rule is in one place.
        out = to_f32(s.as_double());
        return true;
    }
    static bool read_tree(TreeReader& t, const Value& v, float& out) {
        if (!v.is_number()) return t.fail_type(v, "f32");
        out = to_f32(v.as_double());
        return true;
    }
    static void write(Writer& w, float v) { w.f32(v); }
};

template <>
struct Codec<std::string> {
    static bool read(Reader& r, std::string& out) {
        Scalar s;
        if (!r.read_scalar(s)) return false;
        if (s.kind != Scalar::Kind::String) return detail::type_error(r, s, "a string");
        // Copies the characters, so out does not depend on the scalar or on the reader's text
        // after this call.
        out.assign(s.s);
        return true;
    }
    static bool read_tree(TreeReader& t, const Value& v, std::string& out) {
        if (!v.is_string()) return t.fail_type(v, "a string");
        out = v.as_string();
        return true;
    }
    static void write(Writer& w, const std::string& v) { w.string(v); }
};

template <>
struct Codec<std::filesystem::path> {
    static bool read(Reader& r, std::filesystem::path& out) {
        Scalar s;
        if (!r.read_scalar(s)) return false;
        if (s.kind != Scalar::Kind::String) return detail::type_error(r, s, "path string");
        // The text becomes the path as it stands: it is not normalised, made absolute or checked
        // against the file system.
        out = std::filesystem::path(std::string(s.s));
        return true;
    }
    static bool read_tree(TreeReader& t, const Value& v, std::filesystem::path& out) {
        if (!v.is_string()) return t.fail_type(v, "path string");
        out = std::filesystem::path(v.as_string());
        return true;
    }
    static void write(Writer& w, const std::filesystem::path& v) { w.path(v); }
};

template <>
struct Codec<DateTime> {
    // Used only when the value is not a string at all. A string that is no valid date fails with
    // the message of parse_rfc3339 instead.
    static constexpr std::string_view kExpected = "an RFC 3339 formatted date and time string";
    static bool read(Reader& r, DateTime& out) {
        Scalar s;
        if (!r.read_scalar(s)) return false;
        if (s.kind != Scalar::Kind::String) return detail::type_error(r, s, kExpected);
        auto t = parse_rfc3339(s.s);
        // out is assigned after this check, so a date that does not parse leaves the old one in
        // place.
        if (!t) return r.fail_at(s.end, t.error().message);
        out = *t;
        return true;
    }
    static bool read_tree(TreeReader& tr, const Value& v, DateTime& out) {
        if (!v.is_string()) return tr.fail_type(v, kExpected);
        auto t = parse_rfc3339(v.as_string());
        if (!t) return tr.fail(t.error().message);
        out = *t;
        return true;
    }
    static void write(Writer& w, const DateTime& v) { w.string(format_rfc3339(v)); }
};

template <>
struct Codec<Value> {
    static bool read(Reader& r, Value& out) { return read_value(r, out); }
    // Copies the whole subtree, so out stays valid after the source tree is gone. Every kind is
    // accepted, hence the unused reader.
    static bool read_tree(TreeReader&, const Value& v, Value& out) {
        out = v;
        return true;
    }
    static void write(Writer& w, const Value& v) { write_value(w, v); }
};

// ---- enumerations -------------------------------------------------------------------------

template <TextEnum E>
struct Codec<E> {
    // Builds the error for a text that matches no variant, listing the accepted ones. Callers pass
    // the end of the offending string, which in the object form is the key.
    static bool unknown(Reader& r, std::size_t at, std::string_view text) {
        auto list = enum_table(E{}).expected();
        return r.fail_at(at, unknown_variant(text, list));
    }

    // Takes the variant's text as a string or, unless the table is StringOnly, as the single key
    // of an object whose value is a unit. out is assigned only once the whole form has been read,
    // so a failure leaves it unchanged.
    static bool read(Reader& r, E& out) {
        constexpr auto table = enum_table(E{});
        int c = r.peek_ws();
        if (c < 0) return r.fail_here("EOF while parsing a value");
        if (c == '"') {
            Scalar s;
            if (!r.read_scalar(s)) return false;
            auto v = table.match(s.s);
            if (!v) return unknown(r, s.end, s.s);
            out = *v;
            return true;
        }
        // The value is read although it will be refused, because the error describes what was
        // found there.
        if (table.form == EnumForm::StringOnly) {
            Scalar s;
            if (!r.read_scalar(s)) return false;
            return detail::type_error(r, s, "a string");
        }
        if (c != '{') return r.fail_at_next("expected value");
        if (!r.enter()) return false;
        c = r.peek_ws();
        if (c < 0) return r.fail_here("EOF while parsing a value");
        if (c != '"') {
            if (c == '}') return r.fail_at_next("expected value");
            Scalar s;
            if (!r.read_scalar(s)) return false;
            return detail::type_error(r, s, "variant identifier");
        }
        Scalar key;
        if (!r.read_scalar(key)) return false;
        auto v = table.match(key.s);
        if (!v) return unknown(r, key.end, key.s);
        // After the unit only a closing brace may follow, so an object with a second member is
        // refused.
        if (!r.colon() || !r.read_unit()) return false;
        c = r.peek_ws();
        if (c < 0) return r.fail_here("EOF while parsing an object");
        if (c != '}') return r.fail_at_next("expected value");
        // The brace is consumed by hand because this branch does not use next_key, whose loop in
        // the map codec goes straight to leave() at the end.
        r.bump();
        r.leave();
        out = *v;
        return true;
    }

    // Tree form of read. With buffered set, or when the tree reader itself is buffered, an empty
    // object counts as a unit too: for a known variant x, {"x": null} is always taken in the
    // object form, but {"x": {}} only then.
    static bool read_tree_impl(TreeReader& t, const Value& v, E& out, bool buffered) {
        constexpr auto table = enum_table(E{});
        if (v.is_string()) {
            auto m = table.match(v.as_string());
            if (!m) return t.fail(unknown_variant(v.as_string(), table.expected()));
            out = *m;
            return true;
        }
        if (table.form == EnumForm::StringOnly) return t.fail_type(v, "a string");
        if (!v.is_object()) return t.fail_type(v, "string or map");
        const auto& obj = v.as_object();
        // Refuses the empty object as well as one with several members, which makes the obj[0]
        // accesses below valid.
        if (obj.size() != 1) return t.fail_value_words("map", "map with a single key");
        auto m = table.match(obj[0].key);
        if (!m) return t.fail(unknown_variant(obj[0].key, table.expected()));
        const Value& inner = obj[0].value;
        bool empty_object = inner.is_object() && inner.as_object().empty();
        if (!inner.is_null() && !((buffered || t.buffered()) && empty_object)) return t.fail_type(inner, "unit");
        out = *m;
        return true;
    }
    static bool read_tree(TreeReader& t, const Value& v, E& out) { return read_tree_impl(t, v, out, false); }
    // The "style" member of a style override held until its "type" is known: as read_tree, and the
    // single member's value may also be an empty object.
    static bool read_buffered(TreeReader& t, const Value& v, E& out) { return read_tree_impl(t, v, out, true); }

    // Writes the string form even if the value was read from the object form, so {"x": null} is
    // saved as a plain string.
    static void write(Writer& w, E v) { w.string(enum_table(E{}).text(v)); }
};

// ---- containers ---------------------------------------------------------------------------

// An optional value read and written by another codec; null reads as absent.
template <typename Inner, typename T>
struct OptionalCodec {
    // In JSON only null begins with n, so one character of lookahead decides and the kind needs no
    // check afterwards. Any other value goes to Inner and is read into a fresh T, so a failure
    // there leaves out as it was.
    static bool read(Reader& r, std::optional<T>& out) {
        if (r.peek_ws() == 'n') {
            Scalar s;
            if (!r.read_scalar(s)) return false;
            out.reset();
            return true;
        }
        T v{};
        if (!Inner::read(r, v)) return false;
        out = std::move(v);
        return true;
    }
    static bool read_tree(TreeReader& t, const Value& v, std::optional<T>& out) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        T inner{};
        if (!Inner::read_tree(t, v, inner)) return false;
        out = std::move(inner);
        return true;
    }
    // An engaged optional whose content itself writes null, such as a nested empty optional, reads
    // back as absent at the outer level.
    static void write(Writer& w, const std::optional<T>& v) {
        if (v)
            Inner::write(w, *v);
        else
            w.null();
    }
};

// Joins the general codec to the element type's own. Another Inner can be given to OptionalCodec
// directly where the content needs a different reading.
template <typename T>
struct Codec<std::optional<T>> : OptionalCodec<Codec<T>, T> {};

// Elements are read in place through a reference to the last one, so T must be default
// constructible. std::vector<bool> does not fit, since its back() yields no bool reference.
template <typename T>
struct Codec<std::vector<T>> {
    // A list's claimed length is not trusted for the reservation.
    static constexpr std::size_t kMaxReserve = 4096;
    static bool read(Reader& r, std::vector<T>& out) {
        Scalar s;
        if (r.peek_ws() != '[') {
            if (!r.read_scalar(s)) return false;
            return detail::type_error(r, s, "a sequence");
        }
        if (!r.enter()) return false;
        // Cleared only after the value proved to be an array, so a type error keeps the old
        // contents. A failure further on leaves the elements read so far, the last perhaps
        // incomplete.
        out.clear();
        // Starts true and is then left to next_element, as the loop never changes it.
        bool first = true;
        for (;;) {
            // Negative means an error, zero the end of the list, and anything else that an element
            // follows.
            int k = r.next_element(first);
            if (k < 0) return false;
            if (k == 0) break;
            out.emplace_back();
            if (!Codec<T>::read(r, out.back())) return false;
        }
        r.leave();
        return true;
    }
    static bool read_tree(TreeReader& t, const Value& v, std::vector<T>& out) {
        if (!v.is_array()) return t.fail_type(v, "a sequence");
        if (!t.enter()) return false;
        out.clear();
        // The cap limits the reservation, not the list: 5000 elements reserve 4096 places and the
        // vector grows for the rest.
        out.reserve(std::min<std::size_t>(v.as_array().size(), kMaxReserve));
        for (const auto& e : v.as_array()) {
            out.emplace_back();
            if (!Codec<T>::read_tree(t, e, out.back())) return false;
        }
        t.leave();
        return true;
    }
    static void write(Writer& w, const std::vector<T>& v) {
        w.begin_array();
        for (const auto& e : v) Codec<T>::write(w, e);
        w.end_array();
    }
};

namespace detail {

// Reads the N values of a tuple-like array; "expected" names it in messages.
template <typename Each>
bool read_fixed(Reader& r, std::size_t n, std::string_view expected, Each&& each) {
    // A value that is no array is read as a scalar just to name it in the error. For an array, n
    // elements are read by index through each, so a failure partway leaves the earlier ones
    // already stored.
    if (r.peek_ws() != '[') {
        Scalar s;
        if (!r.read_scalar(s)) return false;
        return type_error(r, s, expected);
    }
    if (!r.enter()) return false;
    bool first = true;
    for (std::size_t i = 0; i < n; ++i) {
        int k = r.next_element(first);
        if (k < 0) return false;
        // The array ended early, and i is the number of elements it had: two values for a fixed
        // array of three give length 2 here.
        if (k == 0) return r.fail_here(invalid_length(i, expected));
        if (!each(i)) return false;
    }
    // Elements beyond n are caught at this point, after the first n have been stored.
    if (!r.end_fixed_array()) return false;
    r.leave();
    return true;
}

// "N elements in sequence" for the over-long lists of buffered reading. The texts live as long
// as the program, so errors can refer to them.
inline std::string_view in_sequence(std::size_t n) {
    // Filled by the lambda on the first call and const from then on, so the views handed out stay
    // valid. Entry 3 reads "3 elements in sequence", and entry 1 takes the singular.
    static const auto texts = [] {
        std::array<std::string, 65> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = std::to_string(i) + (i == 1 ? " element in sequence" : " elements in sequence");
        return t;
    }();
    return texts[std::min(n, texts.size() - 1)];
}

// The tree knows its length in advance, so a wrong count is refused before each is called and the
// target stays untouched, unlike in read_fixed. The message for a list that is too long depends on
// whether the reader is buffered.
template <typename Each>
bool read_fixed_tree(TreeReader& t, const Value& v, std::size_t n, std::string_view expected, Each&& each) {
    if (!v.is_array()) return t.fail_type(v, expected);
    const auto& a = v.as_array();
    if (a.size() < n) return t.fail_length(a.size(), expected);
    if (a.size() > n) return t.fail_length(a.size(), t.buffered() ? in_sequence(n) : "fewer elements in array");
    for (std::size_t i = 0; i < n; ++i) {
        if (!each(i, a[i])) return false;
    }
    return true;
}

}  // namespace detail

template <typename T, std::size_t N>
struct Codec<std::array<T, N>> {
    // Built once for each element type and length. It returns a reference to a static string
    // because callers pass the text on as a string_view, which would dangle on a temporary.
    static const std::string& expected() {
        static const std::string text = "an array of length " + std::to_string(N);
        return text;
    }
    static bool read(Reader& r, std::array<T, N>& out) {
        return detail::read_fixed(r, N, expected(), [&](std::size_t i) { return Codec<T>::read(r, out[i]); });
    }
    static bool read_tree(TreeReader& t, const Value& v, std::array<T, N>& out) {
        return detail::read_fixed_tree(t, v, N, expected(),
                                       [&](std::size_t i, const Value& e) { return Codec<T>::read_tree(t, e, out[i]); });
    }
    static void write(Writer& w, const std::array<T, N>& v) {
        w.begin_array();
        for (const auto& e : v) Codec<T>::write(w, e);
        w.end_array();
    }
};

template <typename A, typename B>
struct Codec<std::pair<A, B>> {
    static constexpr std::string_view kExpected = "a tuple of size 2";
    static bool read(Reader& r, std::pair<A, B>& out) {
        // The two halves may differ in type, so the index picks the codec: ["a", 1] fills first
        // from element 0 and second from element 1.
        return detail::read_fixed(r, 2, kExpected, [&](std::size_t i) {
            return i == 0 ? Codec<A>::read(r, out.first) : Codec<B>::read(r, out.second);
        });
    }
    static bool read_tree(TreeReader& t, const Value& v, std::pair<A, B>& out) {
        return detail::read_fixed_tree(t, v, 2, kExpected, [&](std::size_t i, const Value& e) {
            return i == 0 ? Codec<A>::read_tree(t, e, out.first) : Codec<B>::read_tree(t, e, out.second);
        });
    }
    static void write(Writer& w, const std::pair<A, B>& v) {
        w.begin_array();
        Codec<A>::write(w, v.first);
        Codec<B>::write(w, v.second);
        w.end_array();
    }
};

// Maps keyed by text or by an enumeration's text. A key given twice keeps its later value; maps
// are written in key order (text order, or the enumeration's declared order), so saves are stable.
template <typename K, typename T>
struct Codec<std::map<K, T>> {
    // Object keys are text in JSON, so another key type would need its own conversion in all three
    // functions below.
    static_assert(std::is_same_v<K, std::string> || TextEnum<K>, "map keys are texts or enumerations");

    static bool read(Reader& r, std::map<K, T>& out) {
        if (r.peek_ws() != '{') {
            Scalar s;
            if (!r.read_scalar(s)) return false;
            return detail::type_error(r, s, "a map");
        }
        if (!r.enter()) return false;
        out.clear();
        bool first = true;
        std::string_view key;
        for (;;) {
            int k = r.next_key(first, key);
            if (k < 0) return false;
            if (k == 0) break;
            // next_key gives only a view of the key, so it is turned into an owned or matched key
            // before the reader moves on to the value.
            K map_key{};
            if constexpr (std::is_same_v<K, std::string>) {
                map_key.assign(key);
            } else {
                auto m = enum_table(K{}).match(key);
                // One unknown key fails the whole map; it is not skipped.
                if (!m) return r.fail_here(unknown_variant(key, enum_table(K{}).expected()));
                map_key = *m;
            }
            if (!r.colon()) return false;
            // Each value starts from a fresh T, so a repeated key replaces the earlier value whole
            // and nothing of the two is merged: {"a": 1, "a": 2} gives 2.
            T v{};
            if (!Codec<T>::read(r, v)) return false;
            out.insert_or_assign(std::move(map_key), std::move(v));
        }
        r.leave();
        return true;
    }
    // Follows the text path step by step, including the rule for repeated keys: members are
    // visited in the tree's order, and a later one that maps to the same key overwrites the
    // earlier.
    static bool read_tree(TreeReader& t, const Value& v, std::map<K, T>& out) {
        if (!v.is_object()) return t.fail_type(v, "a map");
        if (!t.enter()) return false;
        out.clear();
        for (const auto& m : v.as_object()) {
            K map_key{};
            if constexpr (std::is_same_v<K, std::string>) {
                map_key = m.key;
            } else {
                auto e = enum_table(K{}).match(m.key);
                if (!e) return t.fail(unknown_variant(m.key, enum_table(K{}).expected()));
                map_key = *e;
            }
            T val{};
            if (!Codec<T>::read_tree(t, m.value, val)) return false;
            out.insert_or_assign(std::move(map_key), std::move(val));
        }
        t.leave();
        return true;
    }
    static void write(Writer& w, const std::map<K, T>& v) {
        w.begin_object();
        for (const auto& [k, e] : v) {
            // Enumeration keys are written with the table's own text, the same table that match()
            // consults when the map is read.
            if constexpr (std::is_same_v<K, std::string>)
                w.key(k);
            else
                w.key(enum_table(K{}).text(k));
            Codec<T>::write(w, e);
        }
        w.end_object();
    }
};

}  // namespace corvanta::json
