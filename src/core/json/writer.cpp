#include "core/json/writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sys/mman.h>

#include "core/json/number_format.h"
#include "core/text_helpers.h"

namespace corvanta::json {

namespace {

// ",\n" and the indentation of the deepest lines, copied in whole blocks (the room asked for
// always covers the block past the end).
constexpr std::size_t kBlock = 32;
constexpr std::size_t kIndentRun = 2 * 160;
constexpr auto kLineBreaks = [] {
    std::array<char, 2 + kIndentRun + kBlock> text{};
    text.fill(' ');
    text[0] = ',';
    text[1] = '\n';
    return text;
}();

// The ASCII bytes a JSON string cannot hold as they are.
bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// A large document is kept in pieces of about this size: one growing string would be copied at
// every doubling and fault in twice its final size of fresh pages.
constexpr std::size_t kPieceBytes = std::size_t{8} << 20;
constexpr std::size_t kPieceRoom = kPieceBytes + kPieceBytes / 8;
// A buffer growing past this size is given a whole piece's room at once.
constexpr std::size_t kLargeBuffer = std::size_t{256} << 10;

// Asks for huge pages in the whole 2 MiB blocks of a fresh buffer: taking tens of megabytes of
// fresh 4 KiB pages from the kernel costs about as long as writing the text into them. Only a
// hint; the contents are not touched.
void advise_huge_pages(char* data, std::size_t size) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void Writer::reserve_piece() {
    out_.reserve(kPieceRoom);
    advise_huge_pages(out_.data(), out_.capacity());
}

void Writer::grow(std::size_t n) {
    std::size_t want = std::max({out_.size() * 2, used_ + n, std::size_t{4096}});
    if (want > kLargeBuffer && out_.capacity() < kPieceRoom) reserve_piece();
    // Within the reserved room this only zeroes the new part; the pages are taken as they fill.
    if (used_ + n <= out_.capacity()) want = std::min(want, out_.capacity());
    out_.resize(want);
}

void Writer::line_break(bool comma) {
    const std::size_t spaces = 2 * depth();
    const std::size_t n = spaces + (comma ? 2 : 1);
    if (spaces > kIndentRun || out_.size() - used_ < n + kBlock) [[unlikely]] {
        slow_line_break(comma, spaces);
        return;
    }
    char* p = out_.data() + used_;
    const char* from = kLineBreaks.data() + (comma ? 0 : 1);
    for (std::size_t i = 0; i < n; i += kBlock) std::memcpy(p + i, from + i, kBlock);
    used_ += n;
}

[[gnu::noinline]] void Writer::slow_line_break(bool comma, std::size_t spaces) {
    if (spaces <= kIndentRun) {
        room(spaces + 2 + kBlock);
        line_break(comma);
        return;
    }
    append(comma ? ",\n" : "\n");
    std::memset(room(spaces), ' ', spaces);
    used_ += spaces;
}

void Writer::separator() {
    const bool comma = has_member_.back() != 0;
    has_member_.back() = 1;
    if (!compact_)
        line_break(comma);
    else if (comma)
        append_char(',');
}

void Writer::before_value() {
    if (key_pending_) {
        key_pending_ = false;
        return;
    }
    if (!has_member_.empty()) separator();  // an array element
}

void Writer::put(Value v) {
    if (open_.empty()) {
        tree_root_ = std::move(v);
        return;
    }
    Value& parent = open_.back().second;
    if (parent.is_array())
        parent.as_array().push_back(std::move(v));
    else
        parent.as_object().push_back(Member{std::move(tree_key_), std::move(v)});
    tree_key_.clear();
}

Value Writer::take_tree() { return std::move(tree_root_); }

void Writer::key(std::string_view k) {
    if (tree_) {
        tree_key_.assign(k);
        return;
    }
    separator();
    escaped(k);
    append(compact_ ? ":" : ": ");
    key_pending_ = true;
}

bool Writer::is_plain_key(std::string_view k) {
    return std::none_of(k.begin(), k.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return needs_escape(b) || b >= 0x80;
    });
}

void Writer::plain_key(std::string_view k) {
    if (tree_) {
        tree_key_.assign(k);
        return;
    }
    separator();
    char* p = room(k.size() + 4);
    *p++ = '"';
    std::memcpy(p, k.data(), k.size());
    std::memcpy(p + k.size(), "\": ", 3);
    used_ += k.size() + (compact_ ? 3 : 4);
    key_pending_ = true;
}

void Writer::open(char bracket) {
    if (tree_) {
        open_.emplace_back(std::move(tree_key_), bracket == '{' ? Value::object() : Value::array());
        tree_key_.clear();
        return;
    }
    before_value();
    append_char(bracket);
    has_member_.push_back(0);
}

void Writer::end_piece() {
    out_.resize(used_);
    pieces_.push_back(Part{std::move(out_), {}});
    out_ = std::string();
    used_ = 0;
}

void Writer::spill_if_large() {
    if (used_ < kPieceBytes) return;
    end_piece();
    reserve_piece();
}

void Writer::close(char bracket) {
    if (tree_) {
        auto [k, v] = std::move(open_.back());
        open_.pop_back();
        tree_key_ = std::move(k);
        put(std::move(v));
        return;
    }
    const bool had = has_member_.back() != 0;
    has_member_.pop_back();
    if (had && !compact_) line_break(false);
    append_char(bracket);
    spill_if_large();
}

void Writer::null() {
    if (tree_) {
        put(Value());
        return;
    }
    before_value();
    append("null");
}

void Writer::boolean(bool v) {
    if (tree_) {
        put(Value(v));
        return;
    }
    before_value();
    append(v ? "true" : "false");
}

void Writer::i64(std::int64_t v) {
    if (tree_) {
        put(Value(v));
        return;
    }
    before_value();
    char* p = room(kMaxNumberText);
    used_ = static_cast<std::size_t>(write_i64(p, v) - out_.data());
}

void Writer::u64(std::uint64_t v) {
    if (tree_) {
        put(Value(v));
        return;
    }
    before_value();
    char* p = room(kMaxNumberText);
    used_ = static_cast<std::size_t>(write_u64(p, v) - out_.data());
}

void Writer::f64(double v) {
    if (tree_) {
        put(std::isfinite(v) ? Value(v) : Value());
        return;
    }
    before_value();
    char* p = room(kMaxNumberText);
    if (char* end = write_f64(p, v))
        used_ = static_cast<std::size_t>(end - out_.data());
    else
        append("null");
}

void Writer::f32(float v) {
    if (tree_) {
        put(std::isfinite(v) ? Value(static_cast<double>(v)) : Value());
        return;
    }
    before_value();
    char* p = room(kMaxNumberText);
    if (char* end = write_f32(p, v))
        used_ = static_cast<std::size_t>(end - out_.data());
    else
        append("null");
}

void Writer::string(std::string_view s) {
    if (tree_) {
        put(Value(std::string(s)));
        return;
    }
    before_value();
    escaped(s);
}

void Writer::path(const std::filesystem::path& p) { string(p.native()); }

void Writer::raw_value(std::string_view json_text) {
    if (tree_) {
        auto v = parse(json_text);
        put(v ? std::move(*v) : Value());
        return;
    }
    before_value();
    append(json_text);
}

void Writer::raw_piece(std::string json_text) {
    if (tree_) {
        raw_value(json_text);
        return;
    }
    before_value();
    end_piece();
    pieces_.push_back(Part{std::move(json_text), {}});
}

void Writer::deferred_elements(ElementsJob make) {
    if (tree_ || !keep_deferred_) {
        make(*this);
        return;
    }
    // The elements' own writer: one level above them with this array open, holding members when
    // this one does, so their separators and indentation are the ones written here.
    Writer part;
    part.compact_ = compact_;
    part.base_depth_ = depth() - 1;
    part.has_member_.push_back(has_member_.back());
    has_member_.back() = 1;
    end_piece();
    pieces_.push_back(Part{{}, [part = std::move(part), make = std::move(make)]() mutable {
                               make(part);
                               return part.take();
                           }});
}

Result<std::vector<Writer::Part>> Writer::take_parts() {
    if (failed_) return fail(error_);
    out_.resize(used_);
    std::vector<Part> parts = std::move(pieces_);
    parts.push_back(Part{std::move(out_), {}});
    return parts;
}

Result<std::vector<std::string>> Writer::take_pieces() {
    auto parts = take_parts();
    if (!parts) return tl::unexpected(parts.error());
    std::vector<std::string> pieces;
    pieces.reserve(parts->size());
    for (auto& p : *parts) {
        if (p.make) {
            auto made = p.make();
            if (!made) return tl::unexpected(made.error());
            p.text = std::move(*made);
        }
        pieces.push_back(std::move(p.text));
    }
    return pieces;
}

Result<std::string> Writer::take() {
    if (failed_) return fail(error_);
    if (pieces_.empty()) {
        out_.resize(used_);
        return std::move(out_);
    }
    auto pieces = take_pieces();
    if (!pieces) return tl::unexpected(pieces.error());
    std::size_t size = 0;
    for (const auto& p : *pieces) size += p.size();
    std::string text;
    text.reserve(size);
    for (const auto& p : *pieces) text += p;
    return text;
}

namespace {

// True when one of the eight bytes is a control character, a quote, a backslash or not ASCII.
bool word_needs_escape(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high = 0x8080808080808080ull;
    const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & high; };
    const std::uint64_t control = (w - ones * 0x20) & ~w & high;
    return (control | (w & high) | has_zero(w ^ (ones * '"')) | has_zero(w ^ (ones * '\\'))) != 0;
}

}  // namespace

// Writes s[at, end) escaped at p, which has room for six bytes per input byte and two words
// more; a UTF-8 sequence that starts before end is copied whole, so at may end past end.
char* Writer::escape_chunk(char* p, std::string_view s, std::size_t& at, std::size_t end) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t i = at;
    while (i < end) {
        // Names and texts rarely need escapes: copy eight plain bytes at a time.
        if (i + 8 <= end) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            if (!word_needs_escape(word)) {
                std::memcpy(p, &word, sizeof word);
                p += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            if (const std::size_t len = utf8_sequence_length(s, i)) {
                std::memcpy(p, s.data() + i, len);
                p += len;
                i += len;
            } else {
                std::memcpy(p, "\\udc", 4);
                p[4] = kHex[c >> 4];
                p[5] = kHex[c & 0xF];
                p += 6;
                ++i;
            }
            continue;
        }
        ++i;
        if (!needs_escape(c)) {
            *p++ = static_cast<char>(c);
            continue;
        }
        *p++ = '\\';
        switch (c) {
            case '"': *p++ = '"'; break;
            case '\\': *p++ = '\\'; break;
            case '\b': *p++ = 'b'; break;
            case '\t': *p++ = 't'; break;
            case '\n': *p++ = 'n'; break;
            case '\f': *p++ = 'f'; break;
            case '\r': *p++ = 'r'; break;
            default:
                std::memcpy(p, "u00", 3);
                p[3] = kHex[c >> 4];
                p[4] = kHex[c & 0xF];
                p += 5;
        }
    }
    at = i;
    return p;
}

void Writer::escaped(std::string_view s) {
    // Long texts go in chunks, so the room asked for stays small.
    constexpr std::size_t kChunk = 4096;
    append_char('"');
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t end = std::min(s.size(), at + kChunk);
        char* p = room(6 * (end - at) + 16);
        used_ = static_cast<std::size_t>(escape_chunk(p, s, at, end) - out_.data());
    }
    append_char('"');
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // Project and record files are almost all ASCII: step over it eight bytes at a time.
        while (i + 8 <= s.size()) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) != 0) break;
            i += 8;
        }
        if (i == s.size()) break;
        const std::size_t len = utf8_sequence_length(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace corvanta::json
