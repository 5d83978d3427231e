#pragma once
// Where the lines of a pretty-written text open with '{' or ']', found in one pass over it on
// several threads, so a large project's lists are cut into parts without passing over its text
// once per list.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace corvanta::project {

// The offset of the first byte at or after `at` that is not JSON white space.
[[nodiscard]] inline std::size_t skip_json_ws(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    return at;
}

class LineOpenings {
public:
    struct Opening {
        std::size_t at = 0;      // the bracket's offset
        std::size_t indent = 0;  // the spaces before it on its line
        char bracket = '{';
    };

    // Every '{' and ']' from `from` to the end of the text that opens a line (a line break, then
    // only spaces before it).
    [[nodiscard]] static LineOpenings find(std::string_view text, std::size_t from);

    [[nodiscard]] std::string_view text() const { return text_; }
    [[nodiscard]] std::size_t from() const { return from_; }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] Opening operator[](std::size_t i) const {
        const std::uint64_t e = entries_[i];
        return {static_cast<std::size_t>(e >> 17), static_cast<std::size_t>((e >> 1) & 0xFFFF), (e & 1) != 0 ? ']' : '{'};
    }
    // The first opening at or after `at`.
    [[nodiscard]] std::size_t first_at(std::size_t at) const;

private:
    std::string_view text_;
    std::size_t from_ = 0;
    // Offset, indentation and bracket in one word: offset << 17 | indent << 1 | (bracket == ']').
    std::vector<std::uint64_t> entries_;
};

// The openings that the reader of `text` on this thread was given (see SharedLineOpenings), or
// null: a points list read within a track list uses the track list's pass.
[[nodiscard]] const LineOpenings* shared_line_openings(std::string_view text);

// Gives `openings` to the readers on this thread while it lives.
class SharedLineOpenings {
public:
    explicit SharedLineOpenings(const LineOpenings& openings);
    ~SharedLineOpenings();
    SharedLineOpenings(const SharedLineOpenings&) = delete;
    SharedLineOpenings& operator=(const SharedLineOpenings&) = delete;

private:
    const LineOpenings* previous_;
};

}  // namespace corvanta::project
