/*
 * Serializes a value tree by mutual recursion: write_block starts a line for each member or item,
 * write_after keeps a leaf on that line or opens a deeper block, and scalar_text renders the leaf.
 * The block writers append to one shared string and report failure as false. to_yaml turns that
 * into an error, so a partly written string never reaches the caller.
 */
#include "kelvo/presets/yaml_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/json/writer.h"

namespace kelvo::presets {
namespace {

using corvanta::json::Value;

// JSON string escapes are valid in YAML double-quoted scalars.
// Fails on a text that is not valid UTF-8.
bool quoted(const std::string& s, std::string& out) {
    corvanta::json::Writer w = corvanta::json::Writer::compact();
    w.string(s);
    auto text = w.take();
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// Replaces out rather than appending. Containers always come out as empty here, so callers test
// is_block first; a filled array passed in would lose its items.
bool scalar_text(const Value& v, std::string& out) {
    switch (v.kind()) {
        case Value::Kind::Null: out = "null"; return true;
        case Value::Kind::Bool: out = v.as_bool() ? "true" : "false"; return true;
        case Value::Kind::UInt: out = std::to_string(v.as_uint()); return true;
        case Value::Kind::Int: out = std::to_string(v.as_int()); return true;
        case Value::Kind::Float: {
            const double d = v.as_double();
            if (!std::isfinite(d)) return false;
            char buf[40];
            // Shortest digits that read back to the same double, at most 24 characters, so the
            // buffer cannot overflow. 2.0 gives "2" and needs the ".0" below, while 1e+30 already
            // has its exponent.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
            out.assign(buf, end);
            if (out.find_first_of(".eE") == std::string::npos) out += ".0";
            return true;
        }
        case Value::Kind::String: return quoted(v.as_string(), out);
        case Value::Kind::Array: out = "[]"; return true;
        case Value::Kind::Object: out = "{}"; return true;
    }
    return false;
}

// Empty containers don't count: they have no lines to write, and a bare "key:" would read back as
// null.
bool is_block(const Value& v) { return (v.is_array() && !v.as_array().empty()) || (v.is_object() && !v.as_object().empty()); }

bool write_block(const Value& v, std::size_t indent, std::string& out);

// A value after "key:" or "-": inline when scalar, else on the following lines, indented.
bool write_after(const Value& v, std::size_t indent, std::string& out) {
    // With {"a": [1]} the key goes at indent 0, the line ends after the colon, and "- 1" follows
    // at indent 2.
    if (is_block(v)) {
        out += '\n';
        return write_block(v, indent + 2, out);
    }
    std::string text;
    if (!scalar_text(v, text)) return false;
    out += ' ';
    out += text;
    out += '\n';
    return true;
}

bool write_block(const Value& v, std::size_t indent, std::string& out) {
    const std::string pad(indent, ' ');
    if (v.is_object()) {
        for (const auto& m : v.as_object()) {
            std::string key;
            if (!quoted(m.key, key)) return false;
            out += pad + key + ":";
            if (!write_after(m.value, indent, out)) return false;
        }
    } else {
        for (const auto& item : v.as_array()) {
            out += pad + "-";
            if (!write_after(item, indent, out)) return false;
        }
    }
    return true;
}

}  // namespace

corvanta::Result<std::string> to_yaml(const Value& tree) {
    std::string out;
    if (!is_block(tree)) {
        std::string text;
        if (!scalar_text(tree, text)) return corvanta::fail("a number is not finite or a text is not valid UTF-8");
        return text + "\n";
    }
    if (!write_block(tree, 0, out)) return corvanta::fail("a number is not finite or a text is not valid UTF-8");
    return out;
}

}  // namespace kelvo::presets
