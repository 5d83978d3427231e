#pragma once
// Declarative field tables: one table per record drives the reader from JSON text (object and
// array form), the reader from a parsed tree and the writer. See json.h for a worked example.
#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/json/codec.h"
#include "core/log.h"

namespace corvanta::json {

// What a missing key means.
enum class Missing : std::uint8_t {
    required,   // missing in the object form or the array form: the record fails
    optional,   // missing in the object form: absent; its element is still required in the array form
    defaulted,  // missing in either form: the member keeps its default (the struct's initializer)
};

// When the writer writes a member.
enum class Written : std::uint8_t {
    always,             // optional members without a value are written as null
    omit_when_absent,   // optional member without a value: left out
    omit_when_empty,    // empty list or map: left out
    omit_when_false,    // false: left out
    omit_when_default,  // equal to the struct's default: left out
};

template <typename T>
struct FieldSpec {
    std::string_view key;
    std::string_view alias;  // a second accepted key, or empty
    Missing missing = Missing::required;
    Written written = Written::always;
    bool (*read)(Reader&, T&) = nullptr;
    bool (*read_tree)(TreeReader&, const Value&, T&) = nullptr;
    void (*write)(Writer&, const T&) = nullptr;
    bool (*omit)(const T&, Written) = nullptr;
    // Float members only: a NaN or infinity would be written as null, which the reader refuses,
    // so the writer puts the member's default there instead.
    bool (*non_finite)(const T&) = nullptr;
    void (*write_default)(Writer&) = nullptr;
    // A tagged enumeration merged into the record's own map (see merged_field): it reads the
    // entries the record does not declare, in their order, and writes its tag and keys into the
    // record's map at this row's place.
    bool (*read_merged)(TreeReader&, std::span<const Member* const>, T&) = nullptr;
    // Whether the member holds the same in two records (same_record).
    bool (*same)(const T&, const T&) = nullptr;
};

// Record-wide rules of a field table.
struct RecordOptions {
    bool reject_unknown = false;      // an undeclared key fails with the declared keys listed
    bool map_only = false;            // no array form
    bool non_finite_as_null = false;  // NaN and infinities are written as null, not as the default
    // How many leading fields the array form holds (0: all). Fields added later are map-only, so
    // an array written before them still reads with the same element count.
    std::size_t array_elements = 0;
};

// The entries of a map as a record reads them: all of one map but one (a tag taken out), or a
// pool of entries set aside by an enclosing record.
struct EntryView {
    const Value::Object* object = nullptr;
    std::size_t skip = static_cast<std::size_t>(-1);
    std::span<const Member* const> pool;

    template <typename F>
    bool each(F&& f) const {
        if (object) {
            for (std::size_t i = 0; i < object->size(); ++i) {
                if (i != skip && !f((*object)[i])) return false;
            }
            return true;
        }
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (i != skip && !f(*pool[i])) return false;
        }
        return true;
    }
};

template <typename T>
class RecordSpec {
public:
    static constexpr std::size_t kMaxFields = 256;

    RecordSpec(std::string_view name, std::initializer_list<FieldSpec<T>> fields, RecordOptions options = {})
        : name_(name), fields_(fields), options_(options) {
        expecting_ = "struct " + std::string(name_);
        array_size_ = options_.array_elements ? std::min(options_.array_elements, fields_.size()) : fields_.size();
        with_elements_ = struct_with_elements(name_, array_size_);
        in_sequence_ = std::to_string(array_size_) + (array_size_ == 1 ? " element in sequence" : " elements in sequence");
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].read_merged)
                merged_ = static_cast<int>(i);
            else
                key_names_.push_back(fields_[i].key);
        }
        std::vector<std::string_view> names;
        for (const auto& f : fields_) {
            names.push_back(f.key);
            if (!f.alias.empty()) names.push_back(f.alias);
        }
        std::sort(names.begin(), names.end());
        names_unique_ = std::adjacent_find(names.begin(), names.end()) == names.end();
        for (const auto& f : fields_) plain_keys_.push_back(Writer::is_plain_key(f.key) ? 1 : 0);
        if (fields_.size() > 12) {
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                index_.emplace(fields_[i].key, static_cast<int>(i));
                if (!fields_[i].alias.empty()) index_.emplace(fields_[i].alias, static_cast<int>(i));
            }
        }
    }

    std::string_view name() const { return name_; }
    const std::vector<FieldSpec<T>>& fields() const { return fields_; }
    // "struct Name" and "struct Name with N elements".
    const std::string& expecting() const { return expecting_; }
    const std::string& with_elements() const { return with_elements_; }
    // "N elements in sequence": an over-long array form read in buffered mode.
    const std::string& in_sequence() const { return in_sequence_; }
    const RecordOptions& options() const { return options_; }
    // The fields the array form holds, from the first.
    std::size_t array_size() const { return array_size_; }
    // Declared keys in order (a merged enumeration's row left out), for unknown-key messages.
    std::span<const std::string_view> key_names() const { return key_names_; }
    // Whether row i's key is written as it stands (no character that needs an escape).
    bool plain_key(std::size_t i) const { return plain_keys_[i] != 0; }
    // The row of the merged enumeration, or -1.
    int merged() const { return merged_; }

    int find(std::string_view key) const {
        if (!index_.empty()) {
            auto it = index_.find(key);
            return it == index_.end() ? -1 : it->second;
        }
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].key == key || (!fields_[i].alias.empty() && fields_[i].alias == key)) return static_cast<int>(i);
        }
        return -1;
    }

    // No key or alias names two fields.
    bool unique_names() const { return names_unique_; }

    // The same answer as find(), quicker when members come in table order: the few fields after
    // the previous one (-1 for none) are tried first.
    int find_after(std::string_view key, int previous) const {
        if (names_unique_) {
            const std::size_t n = fields_.size();
            std::size_t i = static_cast<std::size_t>(previous + 1);
            for (std::size_t tries = 0; tries < 3 && i < n; ++tries, ++i) {
                if (fields_[i].key == key || (!fields_[i].alias.empty() && fields_[i].alias == key)) return static_cast<int>(i);
            }
        }
        return find(key);
    }

private:
    std::string_view name_;
    std::vector<FieldSpec<T>> fields_;
    RecordOptions options_;
    std::string expecting_;
    std::string with_elements_;
    std::string in_sequence_;
    std::size_t array_size_ = 0;
    std::vector<std::string_view> key_names_;
    int merged_ = -1;
    std::unordered_map<std::string_view, int> index_;
    // No key or alias names two fields, so any match is the one find() gives.
    bool names_unique_ = false;
    std::vector<std::uint8_t> plain_keys_;
};

template <typename T>
concept Record = requires(const T* p) {
    record_spec(p);
};

template <Record T>
const RecordSpec<T>& spec_of() {
    return record_spec(static_cast<const T*>(nullptr));
}

template <typename T>
bool same_record(const RecordSpec<T>& spec, const T& a, const T& b);

namespace detail {

template <typename T>
struct is_vector : std::false_type {};
template <typename T, typename A>
struct is_vector<std::vector<T, A>> : std::true_type {};

// The compact text codec C writes of v (a value with no == of its own is compared by it).
template <typename C, typename V>
std::string written_text(const V& v) {
    Writer w = Writer::compact();
    C::write(w, v);
    auto text = w.take();
    return text ? std::move(*text) : std::string{};
}

}  // namespace detail

// Whether two values are the same as a save writes them: records field by field through their
// tables, optionals and lists element by element, values that share their storage without a
// look, others by == or else by their written text.
template <typename V>
bool same_value(const V& a, const V& b) {
    if constexpr (Record<V>) {
        return same_record(spec_of<V>(), a, b);
    } else if constexpr (detail::is_optional<V>::value) {
        return a.has_value() == b.has_value() && (!a || same_value(*a, *b));
    } else if constexpr (detail::is_vector<V>::value) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same_value(a[i], b[i])) return false;
        return true;
    } else if constexpr (requires { a.shares_with(b); }) {
        return a.shares_with(b) || a == b;
    } else if constexpr (std::equality_comparable<V>) {
        return a == b;
    } else {
        return detail::written_text<Codec<V>>(a) == detail::written_text<Codec<V>>(b);
    }
}

// Whether a save writes the same of both records: each field of the table left out of both, or
// written by both with the same value (a number that is not finite is written as its default or
// null, whatever it is).
template <typename T>
bool same_record(const RecordSpec<T>& spec, const T& a, const T& b) {
    for (const auto& f : spec.fields()) {
        const bool left_out = f.omit(a, f.written);
        if (left_out != f.omit(b, f.written)) return false;
        if (left_out) continue;
        if (f.non_finite) {
            const bool not_finite = f.non_finite(a);
            if (not_finite != f.non_finite(b)) return false;
            if (not_finite) continue;
        }
        if (!f.same(a, b)) return false;
    }
    return true;
}

template <Record T>
bool same_record(const T& a, const T& b) {
    return same_record(spec_of<T>(), a, b);
}

namespace detail {

template <typename M>
struct member_traits;
template <typename O, typename V>
struct member_traits<V O::*> {
    using owner = O;
    using value = V;
};

template <auto Member, typename C>
bool field_read(Reader& r, typename member_traits<decltype(Member)>::owner& o) {
    return C::read(r, o.*Member);
}

template <auto Member, typename C>
bool field_read_tree(TreeReader& t, const Value& v, typename member_traits<decltype(Member)>::owner& o) {
    return C::read_tree(t, v, o.*Member);
}

template <auto Member, typename C>
void field_write(Writer& w, const typename member_traits<decltype(Member)>::owner& o) {
    C::write(w, o.*Member);
}

template <auto Member>
bool field_omit(const typename member_traits<decltype(Member)>::owner& o, Written rule) {
    using O = typename member_traits<decltype(Member)>::owner;
    using V = typename member_traits<decltype(Member)>::value;
    const V& v = o.*Member;
    switch (rule) {
        case Written::always: return false;
        case Written::omit_when_absent:
            if constexpr (is_optional<V>::value)
                return !v.has_value();
            else
                return false;
        case Written::omit_when_empty:
            if constexpr (requires { v.empty(); })
                return v.empty();
            else
                return false;
        case Written::omit_when_false:
            if constexpr (std::is_same_v<V, bool>)
                return !v;
            else
                return false;
        case Written::omit_when_default:
            // Only for enumerations and plain values (comparing containers would need == on
            // every element type).
            if constexpr (std::is_enum_v<V> || std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) {
                static const O defaults{};
                return v == defaults.*Member;
            } else {
                return false;
            }
    }
    return false;
}

template <auto Member>
bool field_non_finite(const typename member_traits<decltype(Member)>::owner& o) {
    return !std::isfinite(o.*Member);
}

template <auto Member, typename C>
void field_write_default(Writer& w) {
    using O = typename member_traits<decltype(Member)>::owner;
    static const O defaults{};
    C::write(w, defaults.*Member);
}

template <auto Member, typename C>
bool field_same(const typename member_traits<decltype(Member)>::owner& a,
                const typename member_traits<decltype(Member)>::owner& b) {
    using V = typename member_traits<decltype(Member)>::value;
    // A member whose codec is its type's own, or one with ==, is compared as a value; another
    // codec may write what == does not see.
    if constexpr (std::is_same_v<C, Codec<V>> || std::equality_comparable<V>)
        return same_value(a.*Member, b.*Member);
    else
        return written_text<C>(a.*Member) == written_text<C>(b.*Member);
}

// Up to 256 "seen" flags without allocation.
struct SeenSet {
    std::array<std::uint64_t, 4> bits{};
    bool test(std::size_t i) const { return (bits[i >> 6] >> (i & 63)) & 1u; }
    void set(std::size_t i) { bits[i >> 6] |= std::uint64_t{1} << (i & 63); }
};

}  // namespace detail

// One row of a field table. The member's type picks its codec; name another codec with the
// second template argument.
template <auto Member, typename C = Codec<typename detail::member_traits<decltype(Member)>::value>>
FieldSpec<typename detail::member_traits<decltype(Member)>::owner> field(std::string_view key,
                                                                         Missing missing = Missing::required,
                                                                         Written written = Written::always,
                                                                         std::string_view alias = {}) {
    using O = typename detail::member_traits<decltype(Member)>::owner;
    FieldSpec<O> f;
    f.key = key;
    f.alias = alias;
    f.missing = missing;
    f.written = written;
    f.read = &detail::field_read<Member, C>;
    f.read_tree = &detail::field_read_tree<Member, C>;
    f.write = &detail::field_write<Member, C>;
    f.omit = &detail::field_omit<Member>;
    f.same = &detail::field_same<Member, C>;
    using V = typename detail::member_traits<decltype(Member)>::value;
    // A member with its own codec may have its own form for these (a lenient reader, null as unset).
    if constexpr (std::is_floating_point_v<V> && std::is_same_v<C, Codec<V>>) {
        f.non_finite = &detail::field_non_finite<Member>;
        f.write_default = &detail::field_write_default<Member, C>;
    }
    return f;
}

namespace detail {

template <auto Member, typename C>
bool field_read_merged(TreeReader& t, std::span<const corvanta::json::Member* const> pool,
                       typename member_traits<decltype(Member)>::owner& o) {
    return C::read_merged(t, pool, o.*Member);
}

template <auto Member, typename C>
void field_write_merged(Writer& w, const typename member_traits<decltype(Member)>::owner& o) {
    C::write_merged(w, o.*Member);
}

template <auto Member, typename C>
bool field_same_merged(const typename member_traits<decltype(Member)>::owner& a,
                       const typename member_traits<decltype(Member)>::owner& b) {
    using V = typename member_traits<decltype(Member)>::value;
    if constexpr (std::equality_comparable<V>) {
        return a.*Member == b.*Member;
    } else {
        const auto text = [](const V& v) {
            Writer w = Writer::compact();
            w.begin_object();
            C::write_merged(w, v);
            w.end_object();
            auto t = w.take();
            return t ? std::move(*t) : std::string{};
        };
        return text(a.*Member) == text(b.*Member);
    }
}

template <typename O>
bool merged_from_text(Reader& r, O&) {
    return r.fail_here("a record with a merged tagged value is read from a value tree only");
}

}  // namespace detail

// The row of a tagged enumeration merged into the record's map, tag key `tag_key`. Its codec C
// has read_merged(TreeReader&, span<const Member* const>, V&) and write_merged(Writer&, const V&).
// Such a record has no array form.
template <auto Member, typename C>
FieldSpec<typename detail::member_traits<decltype(Member)>::owner> merged_field(std::string_view tag_key) {
    using O = typename detail::member_traits<decltype(Member)>::owner;
    FieldSpec<O> f;
    f.key = tag_key;
    f.missing = Missing::required;
    f.read = &detail::merged_from_text<O>;
    f.read_tree = nullptr;
    f.write = &detail::field_write_merged<Member, C>;
    f.omit = [](const O&, Written) { return false; };
    f.read_merged = &detail::field_read_merged<Member, C>;
    f.same = &detail::field_same_merged<Member, C>;
    return f;
}

// ---- reading and writing one record ---------------------------------------------------------

template <typename T>
bool read_record(Reader& r, const RecordSpec<T>& spec, T& out) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_here("EOF while parsing a value");
    const auto& fields = spec.fields();
    if (c == '{') {
        if (!r.enter()) return false;
        detail::SeenSet seen;
        bool first = true;
        std::string_view key;
        int previous = -1;
        for (;;) {
            const auto guess = static_cast<std::size_t>(previous + 1);
            const std::string_view expected =
                guess < fields.size() && spec.plain_key(guess) ? fields[guess].key : std::string_view();
            int k = r.next_key(first, key, expected);
            if (k < 0) return false;
            if (k == 0) break;
            int idx = k == 2 && spec.unique_names() ? static_cast<int>(guess) : spec.find_after(key, previous);
            if (idx < 0) {
                if (!r.colon() || !r.skip_value()) return false;
                continue;
            }
            auto i = static_cast<std::size_t>(idx);
            if (seen.test(i)) return r.fail_here(duplicate_field(fields[i].key));
            seen.set(i);
            previous = idx;
            if (!r.colon() || !fields[i].read(r, out)) return false;
        }
        r.leave();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!seen.test(i) && fields[i].missing == Missing::required) return r.fail_here(missing_field(fields[i].key));
        }
        return true;
    }
    if (c == '[') {
        if (!r.enter()) return false;
        bool first = true;
        for (std::size_t i = 0; i < spec.array_size(); ++i) {
            int k = r.next_element(first);
            if (k < 0) return false;
            if (k == 0) {
                for (std::size_t j = i; j < spec.array_size(); ++j) {
                    if (fields[j].missing != Missing::defaulted) return r.fail_here(invalid_length(j, spec.with_elements()));
                }
                r.leave();
                return true;
            }
            if (!fields[i].read(r, out)) return false;
        }
        if (fields.empty()) {
            int k = r.next_element(first);
            if (k < 0) return false;
            if (k == 1) return r.fail_at_next("trailing characters");
        } else if (!r.end_fixed_array()) {
            return false;
        }
        r.leave();
        return true;
    }
    Scalar s;
    if (!r.read_scalar(s)) return false;
    return detail::type_error(r, s, spec.expecting());
}

// A record from a map's entries: each key identified before its value is read, a
// repeated key refused before its value is looked at, missing keys settled in declared order.
// A record with a merged enumeration sets aside every entry it does not declare and hands them
// over after its own keys are settled.
template <typename T>
bool read_record_entries(TreeReader& t, const EntryView& entries, const RecordSpec<T>& spec, T& out) {
    const auto& fields = spec.fields();
    const int merged = spec.merged();
    detail::SeenSet seen;
    // Entries set aside for a merged enumeration: a few inline, more on the heap.
    std::array<const Member*, 16> inline_pool;
    std::vector<const Member*> heap_pool;
    std::size_t pooled = 0;
    const bool ok = entries.each([&](const Member& m) {
        const int idx = spec.find(m.key);
        if (idx < 0 || idx == merged) {
            if (merged >= 0) {
                if (pooled < inline_pool.size()) {
                    inline_pool[pooled] = &m;
                } else {
                    if (heap_pool.empty()) heap_pool.assign(inline_pool.begin(), inline_pool.end());
                    heap_pool.push_back(&m);
                }
                ++pooled;
                return true;
            }
            if (spec.options().reject_unknown) return t.fail_unknown_field(m.key, spec.key_names());
            return true;
        }
        const auto i = static_cast<std::size_t>(idx);
        // A key and its alias both present: the tree already lost the order of equal keys,
        // so the alias counts as a repetition.
        if (seen.test(i)) return t.fail_duplicate(fields[i].key);
        seen.set(i);
        return fields[i].read_tree(t, m.value, out);
    });
    if (!ok) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (static_cast<int>(i) == merged) continue;
        if (!seen.test(i) && fields[i].missing == Missing::required) return t.fail_missing(fields[i].key);
    }
    if (merged >= 0) {
        const std::span<const Member* const> pool = heap_pool.empty() ? std::span<const Member* const>(inline_pool.data(), pooled)
                                                                      : std::span<const Member* const>(heap_pool);
        return fields[static_cast<std::size_t>(merged)].read_merged(t, pool, out);
    }
    return true;
}

// A record from its array form: elements in declared order, defaulted keys may be left off the end.
template <typename T>
bool read_record_elements(TreeReader& t, std::span<const Value> a, const RecordSpec<T>& spec, T& out) {
    const auto& fields = spec.fields();
    for (std::size_t i = 0; i < spec.array_size(); ++i) {
        if (i >= a.size()) {
            if (fields[i].missing != Missing::defaulted) return t.fail_length(i, spec.with_elements());
            continue;
        }
        if (!fields[i].read_tree(t, a[i], out)) return false;
    }
    if (a.size() > spec.array_size())
        return t.fail_length(a.size(), t.buffered() ? std::string_view(spec.in_sequence()) : "fewer elements in array");
    return true;
}

template <typename T>
bool read_record_tree(TreeReader& t, const Value& v, const RecordSpec<T>& spec, T& out) {
    if (v.is_object()) {
        if (!t.enter()) return false;
        if (!read_record_entries(t, EntryView{&v.as_object(), static_cast<std::size_t>(-1), {}}, spec, out)) return false;
        t.leave();
        return true;
    }
    if (v.is_array() && !spec.options().map_only && spec.merged() < 0) {
        if (!t.enter()) return false;
        if (!read_record_elements(t, std::span<const Value>(v.as_array()), spec, out)) return false;
        t.leave();
        return true;
    }
    return t.fail_type(v, spec.expecting());
}

// The record's keys and values into an object the caller has opened.
template <typename T>
void write_record_fields(Writer& w, const RecordSpec<T>& spec, const T& v) {
    const auto& fields = spec.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        if (f.omit(v, f.written)) continue;
        if (f.read_merged) {
            f.write(w, v);
            continue;
        }
        if (spec.plain_key(i))
            w.plain_key(f.key);
        else
            w.key(f.key);
        if (f.non_finite && !spec.options().non_finite_as_null && f.non_finite(v)) {
            log::warn("corvanta::json", "{}.{} is not a finite number; writing its default", spec.name(), f.key);
            f.write_default(w);
            continue;
        }
        f.write(w, v);
    }
}

template <typename T>
void write_record(Writer& w, const RecordSpec<T>& spec, const T& v) {
    w.begin_object();
    write_record_fields(w, spec, v);
    w.end_object();
}

template <Record T>
struct Codec<T> {
    static bool read(Reader& r, T& out) { return read_record(r, spec_of<T>(), out); }
    static bool read_tree(TreeReader& t, const Value& v, T& out) { return read_record_tree(t, v, spec_of<T>(), out); }
    static void write(Writer& w, const T& v) { write_record(w, spec_of<T>(), v); }
};

// ---- documents ----------------------------------------------------------------------------

// Reads a whole document as T: one value, then only whitespace.
template <typename T, typename C = Codec<T>>
ReadResult<T> read_document(std::string_view text) {
    Reader r(text);
    T out{};
    if (!C::read(r, out) || !r.finish()) return tl::unexpected(r.take_error());
    return out;
}

// Reads T from an already parsed value (errors without position).
template <typename T, typename C = Codec<T>>
ReadResult<T> read_tree(const Value& v) {
    TreeReader t;
    T out{};
    if (!C::read_tree(t, v, out)) return tl::unexpected(t.take_error());
    return out;
}

// The whole document text of v, or the first write error.
template <typename T, typename C = Codec<T>>
Result<std::string> write_document(const T& v) {
    Writer w;
    C::write(w, v);
    return w.take();
}

// The same document without white space between its parts.
template <typename T, typename C = Codec<T>>
Result<std::string> write_compact_document(const T& v) {
    Writer w = Writer::compact();
    C::write(w, v);
    return w.take();
}

}  // namespace corvanta::json
