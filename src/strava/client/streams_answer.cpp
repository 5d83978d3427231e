/*
 * Measures a streams answer straight from its text, so a huge or broken one is judged without a
 * document being built. One function walks the raw characters and counts commas by top-level
 * member; a second turns those counts into a refusal when a listed stream holds too many samples.
 * The other two drive a json::Reader over the text, one for the syntax error and one for the place
 * of the first null sample.
 */
#include "strava/client/streams_answer.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/json/json.h"

namespace corvanta::strava::client::streams_answer {

// Works by nesting depth: a string at depth 1 where a key is due opens a member, and commas at
// depth 2 or more go to the last member kept. {"time":{"data":[1,2,3],"resolution":"high"}} gives
// the member time with 3 commas, two from the list and one between the fields.
TopLevel top_level_members(std::string_view text) {
    TopLevel top;
    std::vector<Member>& members = top.members;
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string_view::npos || text[i] != '{') return top;
    // The commas of members past those kept are counted nowhere.
    bool keeping = true;
    int depth = 0;
    bool expect_key = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Strings are stepped over whole, so braces and commas inside them do not count. A
            // backslash takes the next character with it, so an escaped quote does not end the
            // string.
            const std::size_t start = ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            if (depth == 1 && expect_key) {
                ++top.count;
                keeping = members.size() < kMaxMembers;
                if (keeping) {
                    // Keys with escapes are rare; decode them through the reader.
                    std::string_view raw = text.substr(start - 1, std::min(i, text.size()) - start + 2);
                    auto decoded = json::read_document<std::string>(raw);
                    members.push_back({decoded ? *decoded : std::string(raw.substr(1, raw.size() - 2)), 0});
                }
                // Stays off until the next comma at depth 1, so a string value is not taken for a
                // key.
                expect_key = false;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
            expect_key = depth == 1 && c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',') {
            if (depth == 1)
                expect_key = true;
            else if (depth > 1 && keeping && !members.empty())
                ++members.back().commas;
        }
    }
    return top;
}

std::optional<std::string> over_samples(std::span<const Member> members, std::span<const StreamShape> shapes,
                                        std::size_t max_samples) {
    // A stream's own descriptors (series type, original size, resolution) add a comma each.
    constexpr std::size_t kDescriptorCommas = 8;
    for (const Member& m : members) {
        const auto shape = std::find_if(shapes.begin(), shapes.end(), [&](const StreamShape& s) { return s.key == m.key; });
        if (shape == shapes.end()) continue;
        // n plain samples hold n - 1 commas and n pairs 2n - 1. With max_samples 1000 and 2 commas
        // a sample, up to 2008 commas pass, so the limit is exact only to within a few samples.
        if (m.commas <= max_samples * shape->commas_per_sample + kDescriptorCommas) continue;
        return fmt::format("more than {} samples of {}", max_samples, m.key);
    }
    return std::nullopt;
}

std::optional<json::ReadError> syntax_error(std::string_view text) {
    json::Reader r(text);
    if (r.skip_value() && r.finish()) return std::nullopt;
    return r.take_error();
}

namespace {

// Whether the pair at the reader (a position's [lat, lng]) holds a null; the pair is consumed.
bool pair_has_null(json::Reader& r) {
    // False also stands for a failed read, so the caller asks failed() before it goes on.
    if (!r.enter()) return false;
    bool first = true;
    bool null = false;
    while (r.next_element(first) == 1) {
        if (r.peek_ws() == 'n') {
            // read_unit() comes first so that it runs even after an earlier null; the other way
            // round, the second null of [null,null] would not be consumed.
            null = r.read_unit() || null;
            continue;
        }
        if (!r.skip_value()) return false;
    }
    r.leave();
    return null;
}

// The index of the first null sample of the "data" list at the reader, or none; the list is consumed.
std::optional<std::size_t> null_in_list(json::Reader& r) {
    if (r.peek_ws() != '[') return r.skip_value(), std::nullopt;
    if (!r.enter()) return std::nullopt;
    bool first = true;
    for (std::size_t index = 0; r.next_element(first) == 1; ++index) {
        const int c = r.peek_ws();
        if (c == 'n') {
            // A hit leaves the reader inside the list, so the caller must return without reading
            // on.
            if (r.read_unit()) return index;
            return std::nullopt;
        }
        if (c == '[') {
            if (pair_has_null(r)) return index;
            if (r.failed()) return std::nullopt;
            continue;
        }
        if (!r.skip_value()) return std::nullopt;
    }
    r.leave();
    return std::nullopt;
}

}  // namespace

// {"distance":{"data":[0,null]}} gives distance and index 1. Members that are no object and fields
// other than "data" are skipped.
std::optional<NullSample> first_null_sample(std::string_view text) {
    json::Reader r(text);
    if (r.peek_ws() != '{' || !r.enter()) return std::nullopt;
    bool first = true;
    std::string_view key;
    while (r.next_key(first, key) > 0) {
        std::string stream(key);
        if (!r.colon()) return std::nullopt;
        if (r.peek_ws() != '{') {
            if (!r.skip_value()) return std::nullopt;
            continue;
        }
        if (!r.enter()) return std::nullopt;
        bool first_field = true;
        std::string_view field;
        while (r.next_key(first_field, field) > 0) {
            const bool data = field == "data";
            if (!r.colon()) return std::nullopt;
            if (!data) {
                if (!r.skip_value()) return std::nullopt;
                continue;
            }
            if (auto index = null_in_list(r)) return NullSample{std::move(stream), *index};
            // No index means either a list without nulls or a failed read; only the first may go
            // on to the next field.
            if (r.failed()) return std::nullopt;
        }
        if (r.failed()) return std::nullopt;
        r.leave();
    }
    return std::nullopt;
}

}  // namespace corvanta::strava::client::streams_answer
