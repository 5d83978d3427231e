#pragma once
// What the streams answers (an activity's, a segment's) are measured by before and after they are
// read, without building their document: the top-level members and the commas each holds, the
// syntax of a text the typed read refused, and the first null sample of a well-formed one.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/error.h"

namespace corvanta::strava::client::streams_answer {

// One member of the top-level object: its key and the commas inside its value.
struct Member {
    std::string key;
    std::size_t commas = 0;
};
// The first kMaxMembers members of a top-level object in their order, and how many it has;
// nothing for another text. On a malformed text, what the walk made of it. (A streams answer has
// ten; a text of millions of keys is kept to a count.)
inline constexpr std::size_t kMaxMembers = 64;
struct TopLevel {
    std::vector<Member> members;
    std::size_t count = 0;
};
[[nodiscard]] TopLevel top_level_members(std::string_view text);

// A stream as its answer spells it: its key and the commas one sample adds (a position's pair
// holds one more).
struct StreamShape {
    std::string_view key;
    std::size_t commas_per_sample = 1;
};
// The first member of `shapes` whose commas stand for more than max_samples samples: "more than
// 1000000 samples of distance" (its descriptors' few commas are allowed for).
[[nodiscard]] std::optional<std::string> over_samples(std::span<const Member> members, std::span<const StreamShape> shapes,
                                                      std::size_t max_samples);

// The syntax error of a text that is not one JSON value, walked without building anything.
[[nodiscard]] std::optional<json::ReadError> syntax_error(std::string_view text);

// The first null sample of a well-formed streams answer (a null in a stream's "data" list, or in
// a pair of it): the stream's key and the sample's index.
struct NullSample {
    std::string stream;
    std::size_t index = 0;
};
[[nodiscard]] std::optional<NullSample> first_null_sample(std::string_view text);

}  // namespace corvanta::strava::client::streams_answer
