/*
 * Finds the tag of a tagged value, turns it into a position in spec.names and hands back the rest
 * as a Payload. read_tagged takes an object or list node, read_tagged_entries a pool of set-aside
 * members, and both resolve the tag through read_tag_value. Failures are recorded in the
 * TreeReader and returned as false, and out is assigned only on success.
 */
#include "core/json/tagged.h"

namespace corvanta::json {

bool read_tag_value(TreeReader& t, const Value& tag, const TaggedSpec& spec, std::size_t& index) {
    if (tag.is_string()) {
        const std::string& text = tag.as_string();
        for (std::size_t i = 0; i < spec.names.size(); ++i) {
            if (spec.names[i] == text) {
                index = i;
                return true;
            }
        }
        return t.fail_unknown_variant(text, spec.names);
    }
    // Non-negative integers are stored as UInt, so a negative tag, like an integer outside
    // buffered mode, ends in the type error below.
    if (tag.kind() == Value::Kind::UInt && t.buffered()) {
        // Checked before the narrowing cast: with three names, 2 selects the last and 3 fails.
        if (tag.as_uint() >= spec.names.size()) return t.fail_value(tag, spec.index_text);
        index = static_cast<std::size_t>(tag.as_uint());
        return true;
    }
    return t.fail_type(tag, "variant identifier");
}

bool read_tagged(TreeReader& t, const Value& v, const TaggedSpec& spec, std::size_t& index, Payload& out) {
    if (v.is_object()) {
        const auto& obj = v.as_object();
        // The size is no valid position, so it stands for "no tag seen yet".
        std::size_t tag_at = obj.size();
        for (std::size_t i = 0; i < obj.size(); ++i) {
            if (obj[i].key != spec.tag_key) continue;
            // Tested before the value is read, so a second tag counts as a duplicate whatever it
            // holds. By then index has already been written, so callers must not use it after a
            // false return.
            if (tag_at != obj.size()) return t.fail_duplicate(spec.tag_key);
            if (!read_tag_value(t, obj[i].value, spec, index)) return false;
            tag_at = i;
        }
        if (tag_at == obj.size()) return t.fail_missing(spec.tag_key);
        // The payload points into the tree, so v must outlive out.
        out = Payload{EntryView{&obj, tag_at, {}}, {}, false};
        return true;
    }
    if (v.is_array()) {
        const auto& a = v.as_array();
        if (a.empty()) return t.fail_missing(spec.tag_key);
        if (!read_tag_value(t, a[0], spec, index)) return false;
        // The emptiness check above makes this subspan valid; a list holding just the tag gives an
        // empty span.
        out = Payload{EntryView{}, std::span<const Value>(a).subspan(1), true};
        return true;
    }
    return t.fail_type(v, spec.expecting);
}

bool read_tagged_entries(TreeReader& t, std::span<const Member* const> pool, const TaggedSpec& spec, std::size_t& index,
                         Payload& out) {
    std::size_t tag_at = pool.size();
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (pool[i]->key != spec.tag_key) continue;
        if (tag_at != pool.size()) return t.fail_duplicate(spec.tag_key);
        if (!read_tag_value(t, pool[i]->value, spec, index)) return false;
        tag_at = i;
    }
    if (tag_at == pool.size()) return t.fail_missing(spec.tag_key);
    // Here tag_at counts within the pool, not within the enclosing object, hence the null object
    // pointer.
    out = Payload{EntryView{nullptr, tag_at, pool}, {}, false};
    return true;
}

}  // namespace corvanta::json
