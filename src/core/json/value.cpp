/*
 * Implements the JSON value tree: the hash index over object members, lookup and editing on
 * values, and the recursive passes that parse text into a tree and write it back. items_ holds the
 * members in order, while slots_ is a derived table that may be absent, in which case lookups walk
 * items_. Every change of positions must therefore update, rebuild or clear slots_. Parsing builds
 * objects through Value::set, which relies on that index to spot existing keys.
 */
#include "core/json/value.h"

#include <functional>

#include "core/json/number_format.h"
#include "core/json/reader.h"
#include "core/json/writer.h"

namespace corvanta::json {

namespace {
std::size_t key_hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
}  // namespace

// Goes through push_back, so repeated keys in the list are kept and the index appears with the
// eighth member.
ObjectMembers::ObjectMembers(std::initializer_list<Member> members) {
    items_.reserve(members.size());
    for (const auto& m : members) push_back(m);
}

// The capacity is a power of two, so cap - 1 works as a mask, and at least twice the member count:
// 8 members get 16 slots, 9 get 32. Being at most half full, the table has an empty slot to stop
// each probe.
void ObjectMembers::build_index() {
    std::size_t cap = 16;
    while (cap < items_.size() * 2) cap *= 2;
    // Also wipes an older table, so this can run over an existing index.
    slots_.assign(cap, 0);
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = key_hash(items_[i].key) & (cap - 1);
        bool repeated = false;
        while (slots_[at] != 0) {
            if (items_[slots_[at] - 1].key == items_[i].key) {
                repeated = true;  // the first occurrence stays the one found
                break;
            }
            at = (at + 1) & (cap - 1);
        }
        if (!repeated) slots_[at] = static_cast<std::uint32_t>(i + 1);
    }
}

// Must run after each single append, since it files just the last member. Without a table it does
// nothing below kIndexFrom members; from there it builds the whole index, which also covers one
// dropped earlier.
void ObjectMembers::index_last() {
    if (slots_.empty()) {
        if (items_.size() >= kIndexFrom) build_index();
        return;
    }
    // Keeps the table at most half full: with 16 slots the ninth member gives 18 > 16 and forces a
    // rebuild with 32.
    if (items_.size() * 2 > slots_.size()) {
        build_index();
        return;
    }
    const std::size_t i = items_.size() - 1;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = key_hash(items_[i].key) & mask;
    while (slots_[at] != 0) {
        // An equal key is already filed, so the later member stays out of the index and lookups
        // keep finding the first.
        if (items_[slots_[at] - 1].key == items_[i].key) return;
        at = (at + 1) & mask;
    }
    slots_[at] = static_cast<std::uint32_t>(i + 1);
}

void ObjectMembers::push_back(Member m) {
    items_.push_back(std::move(m));
    index_last();
}

// The returned reference points into the vector, so a later insertion or erasure can invalidate
// it.
Value& ObjectMembers::append(std::string key, Value v) {
    items_.push_back(Member{std::move(key), std::move(v)});
    index_last();
    return items_.back().value;
}

ObjectMembers::iterator ObjectMembers::erase(const_iterator at) {
    // The offset is taken first because erasing invalidates the iterator.
    const auto pos = at - items_.cbegin();
    items_.erase(at);
    // Positions after the erased member move down: rebuild (erasing was linear already).
    slots_.clear();
    if (items_.size() >= kIndexFrom) build_index();
    return items_.begin() + pos;
}

void ObjectMembers::clear() {
    items_.clear();
    slots_.clear();
}

// Leaves a missing index missing, since a const object cannot build one, and walks the members
// instead.
const Member* ObjectMembers::find(std::string_view key) const {
    if (slots_.empty()) {
        for (const auto& m : items_) {
            if (m.key == key) return &m;
        }
        return nullptr;
    }
    const std::size_t mask = slots_.size() - 1;
    // An empty slot proves the key absent, because single entries are never removed from the
    // table; erasing rebuilds or clears it.
    for (std::size_t at = key_hash(key) & mask; slots_[at] != 0; at = (at + 1) & mask) {
        const Member& m = items_[slots_[at] - 1];
        if (m.key == key) return &m;
    }
    return nullptr;
}

// The member's key must not be changed through the result: the index stays in place and would
// still file the member under its old hash.
Member* ObjectMembers::find(std::string_view key) {
    // Finding through a mutable object is the moment to restore a dropped index.
    if (slots_.empty() && items_.size() >= kIndexFrom) build_index();
    // The cast to const picks the other overload; without it this would call itself forever.
    return const_cast<Member*>(static_cast<const ObjectMembers*>(this)->find(key));
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992. A value that is
// no number throws std::bad_variant_access.
double Value::as_double() const {
    switch (kind()) {
        case Kind::UInt: return static_cast<double>(as_uint());
        case Kind::Int: return static_cast<double>(as_int());
        default: return std::get<double>(data_);
    }
}

const Value* Value::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    const Member* m = as_object().find(key);
    return m ? &m->value : nullptr;
}

Value* Value::find(std::string_view key) {
    if (!is_object()) return nullptr;
    Member* m = as_object().find(key);
    return m ? &m->value : nullptr;
}

// The value must already be an object; null is not converted, and as_object() throws
// std::bad_variant_access for other kinds. Setting "a" to 3 in {"a": 1, "b": 2} leaves "a" first.
Value& Value::set(std::string key, Value v) {
    auto& obj = as_object();
    if (Member* existing = obj.find(key)) {
        existing->value = std::move(v);
        return existing->value;
    }
    return obj.append(std::move(key), std::move(v));
}

bool Value::erase(std::string_view key) {
    if (!is_object()) return false;
    auto& obj = as_object();
    // The const lookup avoids building an index that the erasure would discard at once. If the key
    // is repeated, just its first member goes.
    const Member* m = static_cast<const ObjectMembers&>(obj).find(key);
    if (!m) return false;
    // The pointer difference gives the member's position; cbegin() is used because the mutable
    // begin() would drop the index.
    obj.erase(obj.cbegin() + (m - &*obj.cbegin()));
    return true;
}

std::string Value::describe() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return as_bool() ? "boolean `true`" : "boolean `false`";
        case Kind::UInt: {
            std::string s = "integer `";
            append_u64(s, as_uint());
            return s + "`";
        }
        case Kind::Int: {
            std::string s = "integer `";
            append_i64(s, as_int());
            return s + "`";
        }
        case Kind::Float: return "floating point `" + format_f64(as_double()) + "`";
        case Kind::String: return describe_string(as_string());
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    return "value";
}

// The kind counts as well as the content: UInt 1 differs from Float 1.0, while Value(1) equals an
// unsigned 1 because the constructor stores it as UInt. Objects are equal only with their members
// in the same order.
bool Value::operator==(const Value& other) const { return data_ == other.data_; }

// Recurses once per nested value, passing the duplicate rule down. On failure out may hold a
// partly filled object, so callers must discard it.
bool read_value(Reader& r, Value& out, DuplicateKeys duplicates) {
    Scalar s;
    if (!r.read_scalar(s)) return false;
    switch (s.kind) {
        case Scalar::Kind::Null: out = Value(); return true;
        case Scalar::Kind::Bool: out = Value(s.b); return true;
        case Scalar::Kind::UInt: out = Value(s.u); return true;
        case Scalar::Kind::Int: out = Value(s.i); return true;
        case Scalar::Kind::Float: out = Value(s.f); return true;
        case Scalar::Kind::String: out = Value(std::string(s.s)); return true;
        case Scalar::Kind::Array: {
            if (!r.enter()) return false;
            Value::Array items;
            bool first = true;
            for (;;) {
                int k = r.next_element(first);
                if (k < 0) return false;
                if (k == 0) break;
                // The element is added first and filled in place; the reference stays good because
                // the nested call does not touch this vector.
                items.emplace_back();
                if (!read_value(r, items.back(), duplicates)) return false;
            }
            r.leave();
            out = Value(std::move(items));
            return true;
        }
        case Scalar::Kind::Object: {
            if (!r.enter()) return false;
            out = Value::object();
            bool first = true;
            std::string_view key;
            for (;;) {
                int k = r.next_key(first, key);
                if (k < 0) return false;
                if (k == 0) break;
                // An owned copy is kept across the nested read, since the key is needed again in
                // set() afterwards.
                std::string owned(key);
                if (duplicates == DuplicateKeys::Refuse && out.find(owned)) return r.fail_here(duplicate_field(owned));
                if (!r.colon()) return false;
                Value v;
                if (!read_value(r, v, duplicates)) return false;
                // Under KeepLast, {"a": 1, "b": 2, "a": 3} ends as "a": 3, "b": 2, because set()
                // replaces in place.
                out.set(std::move(owned), std::move(v));
            }
            r.leave();
            return true;
        }
    }
    return false;
}

ReadResult<Value> parse(std::string_view text, DuplicateKeys duplicates) {
    Reader r(text);
    Value v;
    // finish() runs only after a successful read, and a failure in either yields the reader's
    // error instead of a partial tree.
    if (!read_value(r, v, duplicates) || !r.finish()) return tl::unexpected(r.take_error());
    return v;
}

void write_value(Writer& w, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: w.null(); break;
        case Value::Kind::Bool: w.boolean(v.as_bool()); break;
        case Value::Kind::UInt: w.u64(v.as_uint()); break;
        case Value::Kind::Int: w.i64(v.as_int()); break;
        case Value::Kind::Float: w.f64(v.as_double()); break;
        case Value::Kind::String: w.string(v.as_string()); break;
        case Value::Kind::Array:
            w.begin_array();
            for (const auto& e : v.as_array()) write_value(w, e);
            w.end_array();
            break;
        case Value::Kind::Object:
            w.begin_object();
            // Iterating a const object keeps its index. Members appended with a repeated key are
            // each written out.
            for (const auto& m : v.as_object()) {
                w.key(m.key);
                write_value(w, m.value);
            }
            w.end_object();
            break;
    }
}

std::string to_text(const Value& v) {
    Writer w;
    write_value(w, v);
    auto text = w.take();
    // If the writer yields no text, the result is an empty string and the reason is not passed on.
    return text ? std::move(*text) : std::string();
}

}  // namespace corvanta::json
