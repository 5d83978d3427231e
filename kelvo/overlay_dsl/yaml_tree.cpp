/*
 * Turns YAML text into a JSON value tree in stages. The event stream is walked first to refuse a
 * second document, yaml-cpp then builds its node graph, and one Converter measures that graph with
 * aliases expanded before converting it. The limits are enforced by the measuring pass alone, so
 * conversion must come after it. A separate entry point adds up the expanded size from events
 * only, without a node graph. Both entry points catch exceptions and return them as errors marked
 * with the stage that failed.
 */
#include "kelvo/overlay_dsl/yaml_tree.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include "core/json/error.h"

namespace kelvo::overlay_dsl {
namespace {

using corvanta::json::Value;

constexpr const char* kNestedTooDeeply = "document is nested too deeply";

struct Normalize {
    std::string message;
};

// Empty input gives false, so a lone sign, which has no digits left once it is removed, is not
// taken for an integer.
bool all_of(std::string_view s, bool (*pred)(char)) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!pred(c)) return false;
    }
    return true;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Gives nothing unless the whole text is used and the number fits 64 bits: in base 10,
// 18446744073709551615 passes and 18446744073709551616 does not.
std::optional<std::uint64_t> unsigned_in_base(std::string_view digits, int base) {
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return v;
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool is_core_float(std::string_view s) {
    // The scan must stop exactly at the end of the text: "1." and ".5" pass, "." has no digits on
    // either side, "1e" lacks exponent digits, and "1.2.3" stops at index 3 of 5.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t int_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
    std::size_t frac_digits = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
    }
    if (int_digits == 0 && frac_digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

double parse_double(std::string_view s) {
    // std::from_chars accepts a leading minus but no plus.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double v = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as a reader of the text would expect.
        return (s.find_first_of("eE") != std::string_view::npos && s.find("e-") == std::string_view::npos &&
                s.find("E-") == std::string_view::npos)
                   ? (s[0] == '-' ? -INFINITY : INFINITY)
                   : 0.0;
    }
    return v;
}

// A plain scalar typed by the YAML 1.2 core schema.
Value resolve_plain(const std::string& s) {
    if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return Value();
    if (s == "true" || s == "True" || s == "TRUE") return Value(true);
    if (s == "false" || s == "False" || s == "FALSE") return Value(false);
    std::string_view t = s;
    // "0o17" gives 15. The prefix alone is too short to match and stays a string; digits too large
    // for 64 bits fall through the later tests and end as a string too. The hex form below works
    // the same way.
    if (t.size() > 2 && t.substr(0, 2) == "0o" && all_of(t.substr(2), is_octal)) {
        if (auto v = unsigned_in_base(t.substr(2), 8)) return Value(*v);
    }
    if (t.size() > 2 && t.substr(0, 2) == "0x" && all_of(t.substr(2), is_hex)) {
        if (auto v = unsigned_in_base(t.substr(2), 16)) return Value(*v);
    }
    {
        std::string_view digits = t;
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        // Integers are tested before floats, since the float pattern also accepts bare digits and
        // would turn 7 into 7.0.
        if (all_of(digits, is_digit)) {
            if (auto v = unsigned_in_base(digits, 10)) {
                if (!negative) return Value(*v);
                // A negative magnitude may reach 2^63, one more than INT64_MAX. Subtracting from
                // zero in unsigned arithmetic wraps: for "-5" it gives 2^64 - 5, which the cast
                // turns into -5, and 2^63 becomes INT64_MIN without signed overflow. "-0" is
                // stored as unsigned 0. Larger magnitudes go on to the float path.
                if (*v <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
                    return *v == 0 ? Value(std::uint64_t{0}) : Value(static_cast<std::int64_t>(0 - *v));
                }
            }
            // Too large for 64 bits: kept as a float, like any other reader of the number.
            const double d = parse_double(t);
            return std::isfinite(d) ? Value(d) : Value();
        }
    }
    if (s == ".inf" || s == ".Inf" || s == ".INF" || s == "+.inf" || s == "+.Inf" || s == "+.INF" || s == "-.inf" ||
        s == "-.Inf" || s == "-.INF" || s == ".nan" || s == ".NaN" || s == ".NAN") {
        return Value();  // non-finite numbers have no JSON form
    }
    if (is_core_float(t)) {
        const double d = parse_double(t);
        return std::isfinite(d) ? Value(d) : Value();
    }
    return Value(s);
}

// yaml-cpp marks plain scalars "?" and quoted ones "!"; anything else was written as a tag.
bool is_plain(const YAML::Node& n) { return n.Tag() == "?" || n.Tag().empty(); }
bool is_quoted(const YAML::Node& n) { return n.Tag() == "!"; }

// Serves a single document: measure runs from the root, then convert. The counters are never
// reset, and convert has no limits of its own, so it relies on measure having accepted the same
// node.
class Converter {
public:
    // Counts nodes as the conversion will see them (aliases expanded) without building anything,
    // so a text that expands to a huge tree is refused before memory is spent on it.
    // Keys and the text of scalars and tags count too: an alias of a long text is one node but
    // as many bytes as the text, copied each time it is named.
    std::optional<Normalize> measure(const YAML::Node& n, std::size_t depth) {
        // The root is at depth 1, so 128 levels pass and a node at level 129 is refused. The test
        // comes before any descent, which also bounds the recursion on a node that contains itself
        // through an alias.
        if (depth > kYamlMaxDepth) return Normalize{kNestedTooDeeply};
        if (++nodes_ > kYamlMaxNodes) return Normalize{"document expands to too many nodes"};
        bytes_ += n.Tag().size();
        if (n.IsScalar()) bytes_ += n.Scalar().size();
        if (bytes_ > kYamlMaxExpandedBytes) return Normalize{expanded_too_far_text()};
        if (n.IsSequence()) {
            for (const auto& item : n) {
                if (auto e = measure(item, depth + 1)) return e;
            }
        } else if (n.IsMap()) {
            for (const auto& kv : n) {
                if (auto e = measure(kv.first, depth + 1)) return e;
                if (auto e = measure(kv.second, depth + 1)) return e;
            }
        }
        return std::nullopt;
    }

    // The first error found in a child is passed up, so no partial tree comes out. A null node
    // matches none of the branches and keeps the null that Value starts with.
    tl::expected<Value, Normalize> convert(const YAML::Node& n) {
        Value inner;
        if (n.IsSequence()) {
            Value::Array items;
            items.reserve(n.size());
            for (const auto& item : n) {
                auto v = convert(item);
                if (!v) return v;
                items.push_back(std::move(*v));
            }
            inner = Value(std::move(items));
        } else if (n.IsMap()) {
            Value::Object members;
            std::unordered_set<std::string> seen;
            for (const auto& kv : n) {
                auto key = key_text(kv.first);
                if (!key) return tl::unexpected(key.error());
                // Keys are compared after normalising, so 1, 0x1 and "1" in one mapping are
                // duplicates of each other.
                if (!seen.insert(*key).second) return tl::unexpected(Normalize{corvanta::json::duplicate_field(*key)});
                auto v = convert(kv.second);
                if (!v) return v;
                members.push_back({std::move(*key), std::move(*v)});
            }
            inner = Value(std::move(members));
        } else if (n.IsScalar()) {
            inner = is_quoted(n) ? Value(n.Scalar()) : resolve_plain(n.Scalar());
        }
        if (is_plain(n) || is_quoted(n)) return inner;
        const std::string& tag = n.Tag();
        // A written tag wraps the value in an object with one member: "!color 5" becomes
        // {"!color": 5}. A tag that lacks a leading exclamation mark, such as the expanded form of
        // a "!!" tag, gets one, so the member name always begins with it.
        Value tagged = Value::object();
        tagged.set(tag.starts_with('!') ? tag : "!" + tag, std::move(inner));
        return tagged;
    }

private:
    static tl::expected<std::string, Normalize> key_text(const YAML::Node& k) {
        if (k.IsNull() && is_plain(k)) return tl::unexpected(Normalize{"mapping key is null"});
        if (k.IsSequence()) return tl::unexpected(Normalize{"mapping key is a sequence"});
        if (k.IsMap()) return tl::unexpected(Normalize{"mapping key is a mapping"});
        if (!k.IsScalar() && !k.IsNull()) return tl::unexpected(Normalize{"mapping key is not a scalar"});
        if (is_quoted(k)) return k.Scalar();
        if (!is_plain(k)) return tl::unexpected(Normalize{"mapping key '" + k.Scalar() + "' is tagged"});
        // An unquoted key takes the text of the value it resolves to: TRUE becomes "true" and 0x10
        // becomes "16".
        const Value v = resolve_plain(k.Scalar());
        switch (v.kind()) {
            case Value::Kind::String: return v.as_string();
            case Value::Kind::Bool: return std::string(v.as_bool() ? "true" : "false");
            case Value::Kind::UInt: return std::to_string(v.as_uint());
            case Value::Kind::Int: return std::to_string(v.as_int());
            case Value::Kind::Float: {
                // The shortest text that reads back to the same double takes at most 24
                // characters, so 32 are enough. to_chars writes no terminator, hence the explicit
                // end. The key 1.50 becomes "1.5".
                char buf[32];
                auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.as_double());
                return std::string(buf, end);
            }
            default: break;
        }
        // Reached by .nan, .inf and numbers such as 1e999, which resolve_plain turns into null.
        return tl::unexpected(Normalize{"mapping key '" + k.Scalar() + "' is not a finite number"});
    }

    std::size_t nodes_ = 0;
    std::size_t bytes_ = 0;
};

// Walks the event stream without building anything, to learn whether the text holds more than
// one document. yaml-cpp's LoadAll never ends on some broken texts (a lone ",": every call
// "finds" another empty document without consuming anything), so the documents are counted here
// and the walk stops at the second.
struct Discard final : YAML::EventHandler {
    std::optional<YAML::Mark> start;
    void OnDocumentStart(const YAML::Mark& mark) override { start = mark; }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnMapEnd() override {}
};

// None: at most one document. Otherwise the parse error to report.
std::optional<std::string> second_document(const std::string& text) {
    std::istringstream in(text);
    YAML::Parser parser(in);
    Discard first;
    if (!parser.HandleNextDocument(first)) return std::nullopt;
    Discard second;
    if (!parser.HandleNextDocument(second)) return std::nullopt;
    std::string message = "expected one YAML document, found a second";
    if (second.start && second.start->line >= 0) {
        message += " at line " + std::to_string(second.start->line + 1) + ", column " + std::to_string(second.start->column + 1);
    }
    return message;
}

// The comparison avoids computing a sum that could wrap. Nested aliases multiply sizes, and a
// wrapped total could look small enough to pass a limit.
std::size_t add_saturating(std::size_t a, std::size_t b) { return b > SIZE_MAX - a ? SIZE_MAX : a + b; }

// The bytes of every node as the conversion's measure counts them (its tag and its scalar's text),
// an anchored node's remembered for each alias that names it.
struct Measuring final : YAML::EventHandler {
    YamlMeasure measure;
    std::unordered_map<YAML::anchor_t, std::size_t> anchored;
    std::vector<std::pair<YAML::anchor_t, std::size_t>> open;  // collections: anchor, bytes so far

    // Bytes go to the innermost open collection, or to the document total when none is open, so
    // the total is final only after the outermost one closes.
    void add(std::size_t n) {
        std::size_t& into = open.empty() ? measure.expanded_bytes : open.back().second;
        into = add_saturating(into, n);
    }
    void node(YAML::anchor_t anchor, std::size_t n) {
        if (anchor) anchored[anchor] = n;
        add(n);
    }
    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { node(anchor, 0); }
    void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
        ++measure.aliases;
        // Sizes are entered when a node is complete, so an alias to a collection that is still
        // open finds nothing and counts as 0.
        const auto it = anchored.find(anchor);
        add(it == anchored.end() ? 0 : it->second);
    }
    void OnScalar(const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor, const std::string& value) override {
        node(anchor, add_saturating(tag.size(), value.size()));
    }
    void OnSequenceStart(const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor, YAML::EmitterStyle::value) override {
        open.emplace_back(anchor, tag.size());
    }
    void OnSequenceEnd() override { close(); }
    void OnMapStart(const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor, YAML::EmitterStyle::value) override {
        open.emplace_back(anchor, tag.size());
    }
    void OnMapEnd() override { close(); }
    void close() {
        if (open.empty()) return;
        // The entry is copied out and popped before node runs, so its bytes go to the parent
        // instead of back to itself. A list with a 1-byte tag holding an anchored 4-byte scalar
        // and two aliases of it closes at 1 + 4 + 4 + 4 = 13, and an alias of the list then adds
        // 13.
        const auto [anchor, n] = open.back();
        open.pop_back();
        node(anchor, n);
    }
};

}  // namespace

std::string expanded_too_far_text() {
    return "document expands to more than " + std::to_string(kYamlMaxExpandedBytes >> 20) +
           " MB of text once its aliases are repeated";
}

tl::expected<YamlMeasure, YamlTreeError> measure_yaml(std::string_view text) {
    // DeepRecursion derives from std::exception, so its handler has to stand first or the general
    // one would take it.
    try {
        std::istringstream in{std::string(text)};
        YAML::Parser parser(in);
        Measuring m;
        // The return value is not needed: a text without a document leaves both counts at 0. The
        // size limit is not applied here; comparing against it is left to the caller.
        parser.HandleNextDocument(m);
        return m.measure;
    } catch (const YAML::DeepRecursion&) {
        return tl::unexpected(YamlTreeError{YamlTreeError::Stage::Parse, kNestedTooDeeply});
    } catch (const std::exception& e) {
        return tl::unexpected(YamlTreeError{YamlTreeError::Stage::Parse, e.what()});
    }
}

tl::expected<Value, YamlTreeError> yaml_to_tree(std::string_view text) {
    const std::string owned(text);
    auto load = [&]() -> tl::expected<YAML::Node, YamlTreeError> {
        try {
            // This must run before Load, which would take the first document and silently ignore
            // the rest.
            if (auto more = second_document(owned)) return tl::unexpected(YamlTreeError{YamlTreeError::Stage::Parse, *more});
            // One document at most: Load reads just the first (a null node when there is none).
            return YAML::Load(owned);
        } catch (const YAML::DeepRecursion&) {
            // yaml-cpp's own text for it is "bad file".
            return tl::unexpected(YamlTreeError{YamlTreeError::Stage::Parse, kNestedTooDeeply});
        } catch (const std::exception& e) {
            return tl::unexpected(YamlTreeError{YamlTreeError::Stage::Parse, e.what()});
        }
    };
    auto loaded = load();
    if (!loaded) return tl::unexpected(std::move(loaded.error()));
    const YAML::Node& doc = *loaded;
    try {
        Converter c;
        if (auto e = c.measure(doc, 1)) return tl::unexpected(YamlTreeError{YamlTreeError::Stage::Normalize, e->message});
        auto v = c.convert(doc);
        if (!v) return tl::unexpected(YamlTreeError{YamlTreeError::Stage::Normalize, v.error().message});
        return std::move(*v);
    } catch (const std::exception& e) {
        return tl::unexpected(YamlTreeError{YamlTreeError::Stage::Normalize, e.what()});
    }
}

}  // namespace kelvo::overlay_dsl
