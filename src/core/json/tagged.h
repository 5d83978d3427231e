#pragma once
// Tagged and untagged values on the value tree.
//
// A tagged enumeration names its member with a tag key that stands beside the member's own keys
// ({"type": "image", "uri": "a.png"}), or as the first element of a list (["image", "a.png"]).
// It is read in one of three settings: as a value of its own, nested inside a buffered value, or
// merged into an enclosing record's map (see merged_field in record.h). Everything after the tag
// is read in buffered mode (tree_reader.h). Members are records with their own field tables; a
// member without keys ignores any other map entries and refuses list elements.
//
//   using Kind = std::variant<Image, Font>;          // each member a Record
//   const json::TaggedSpec& tagged_spec(const Kind*);  // tag key and member names
//   field<&Asset::kind, json::TaggedCodec<Kind>>  or  merged_field<&Asset::kind, json::TaggedCodec<Kind>>("type")
//
// An untagged value tries its alternatives in order on the same node with attempt(); a failed
// attempt's error is dropped without being composed.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/json/record.h"

namespace corvanta::json {

struct TaggedSpec {
    TaggedSpec(std::string_view enum_name, std::string_view tag, std::span<const std::string_view> member_names)
        : name(enum_name),
          tag_key(tag),
          names(member_names),
          expecting("internally tagged enum " + std::string(enum_name)),
          index_text("variant index 0 <= i < " + std::to_string(member_names.size())) {}

    std::string_view name;
    std::string_view tag_key;
    std::span<const std::string_view> names;  // declared order: the position is the member index
    std::string expecting;                    // "internally tagged enum E"
    std::string index_text;                   // "variant index 0 <= i < N"
};

// What follows the tag: the other entries of the map, or the list's elements after the tag.
struct Payload {
    EntryView entries;
    std::span<const Value> elements;
    bool is_list = false;
};

// A tag value: a member name, compared exactly; in buffered mode also an unsigned position.
bool read_tag_value(TreeReader& t, const Value& tag, const TaggedSpec& spec, std::size_t& index);

// Own-value and nested settings. The first tag entry is read where it stands, so a bad tag value
// is reported before a later repeated tag.
bool read_tagged(TreeReader& t, const Value& v, const TaggedSpec& spec, std::size_t& index, Payload& out);

// Merged setting: the entries an enclosing record set aside (read in buffered mode by the caller).
bool read_tagged_entries(TreeReader& t, std::span<const Member* const> pool, const TaggedSpec& spec, std::size_t& index,
                         Payload& out);

// A member's keys from a payload, always in buffered mode.
template <typename T>
bool read_payload(TreeReader& t, const Payload& p, const RecordSpec<T>& spec, T& out) {
    TreeReader::BufferedScope scope(t);
    if (p.is_list) return read_record_elements(t, p.elements, spec, out);
    return read_record_entries(t, p.entries, spec, out);
}

// Runs one alternative of an untagged value; on failure its error is dropped and false returned.
template <typename F>
bool attempt(TreeReader& t, F&& f) {
    const auto mark = t.begin_attempt();
    const bool ok = f();
    t.end_attempt(mark, ok);
    return ok;
}

template <typename V>
concept TaggedVariant = requires(const V* p) {
    tagged_spec(p);
};

// Reads and writes a std::variant of member records as a tagged enumeration.
template <TaggedVariant V>
struct TaggedCodec {
    static const TaggedSpec& spec() { return tagged_spec(static_cast<const V*>(nullptr)); }

    static bool read(Reader& r, V&) { return r.fail_here("a tagged value is read from a value tree only"); }
    static bool read_tree(TreeReader& t, const Value& v, V& out) {
        std::size_t index = 0;
        Payload p;
        if (!read_tagged(t, v, spec(), index, p)) return false;
        return read_member<0>(t, p, index, out);
    }
    static bool read_merged(TreeReader& t, std::span<const Member* const> pool, V& out) {
        TreeReader::BufferedScope scope(t);
        std::size_t index = 0;
        Payload p;
        if (!read_tagged_entries(t, pool, spec(), index, p)) return false;
        return read_member<0>(t, p, index, out);
    }
    static void write(Writer& w, const V& v) {
        w.begin_object();
        write_merged(w, v);
        w.end_object();
    }
    // Tag entry first, then the member's keys in declared order.
    static void write_merged(Writer& w, const V& v) {
        w.key(spec().tag_key);
        w.string(spec().names[v.index()]);
        std::visit([&](const auto& m) { write_record_fields(w, spec_of<std::decay_t<decltype(m)>>(), m); }, v);
    }

private:
    template <std::size_t I>
    static bool read_member(TreeReader& t, const Payload& p, std::size_t index, V& out) {
        if constexpr (I < std::variant_size_v<V>) {
            if (index != I) return read_member<I + 1>(t, p, index, out);
            using M = std::variant_alternative_t<I, V>;
            M m{};
            if (!read_payload(t, p, spec_of<M>(), m)) return false;
            out = std::move(m);
            return true;
        } else {
            return false;
        }
    }
};

}  // namespace corvanta::json
