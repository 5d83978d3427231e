#pragma once
// Pull reader over JSON text: tokens with byte-exact positions, the nesting allowance for values
// that are read, and an iterative skipper for values that are not (any depth, no recursion).
// The first error wins; every operation returns false once an error is recorded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/error.h"

namespace corvanta::json {

// One scalar token, or the start of an array/object (not consumed).
struct Scalar {
    enum class Kind : std::uint8_t { Null, Bool, UInt, Int, Float, String, Array, Object };
    Kind kind = Kind::Null;
    bool b = false;
    std::uint64_t u = 0;  // UInt: the value
    std::int64_t i = 0;   // Int: a negative value
    double f = 0.0;       // Float
    std::string_view s;   // String: decoded text (valid until the next string is read)
    std::size_t end = 0;  // offset just after the token (for arrays/objects: after the bracket)

    double as_double() const;
    // What was found, for type errors: null, boolean `true`, integer `5`, floating point `1.5`,
    // string "x", sequence, map.
    std::string describe() const;
};

// How a number text failed: the text ended, a character that cannot stand there, or a value
// past the largest double.
enum class NumberFault : std::uint8_t { none, eof, invalid, out_of_range };

// Reads the number text at p (at a '-' or a digit, before end) as the reader does; returns where
// reading stopped: after the number, or where the fault was found (the character that cannot
// stand there, the end of the text, or the number's end when out of range).
const char* read_number_text(const char* p, const char* end, Scalar& out, NumberFault& fault);

class Reader {
public:
    static constexpr int kDepthAllowance = 128;

    // A byte order mark before the document is skipped; positions still count it.
    explicit Reader(std::string_view text) : text_(text), pos_(text.starts_with("\xEF\xBB\xBF") ? 3 : 0) {}

    std::string_view text() const { return text_; }
    std::size_t position() const { return pos_; }

    // A fresh reader over the same text at `position` with this reader's nesting allowance, so a
    // part of the document read elsewhere (on another thread) keeps its places and limits.
    [[nodiscard]] Reader branch(std::size_t position) const {
        Reader b(text_);
        b.pos_ = position;
        b.depth_ = depth_;
        return b;
    }
    // Continues after a part that branches have read.
    void skip_to(std::size_t position) { pos_ = position; }

    bool failed() const { return failed_; }
    const ReadError& error() const { return error_; }
    ReadError take_error() { return std::move(error_); }

    // Records an error (only the first one counts) placed so that its column counts the bytes of
    // its line before end_offset. Always returns false.
    bool fail_at(std::size_t end_offset, std::string message);
    bool fail_here(std::string message) { return fail_at(pos_, std::move(message)); }
    // Places the error on the next character (or at the end of the text).
    bool fail_at_next(std::string message);

    void skip_ws() {
        // Most tokens follow no whitespace at all or the one space after a key's colon; runs are
        // left to the out-of-line scan.
        if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') return;
        if (pos_ + 1 < text_.size() && text_[pos_] == ' ' && static_cast<unsigned char>(text_[pos_ + 1]) > ' ') {
            ++pos_;
            return;
        }
        skip_ws_run();
    }
    // Consumes the character that peek_ws() returned.
    void bump() { ++pos_; }
    // Next character after whitespace, or -1 at the end of the text.
    int peek_ws() {
        skip_ws();
        return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
    }

    // At '[' or '{' (after whitespace): takes one from the nesting allowance and consumes the
    // bracket; fails with "recursion limit exceeded" when the allowance is used up.
    bool enter();
    void leave() { ++depth_; }

    // Object members, after enter() on '{'. Returns 1 with the key read (the reader stands just
    // after its closing quote), 0 when '}' was consumed, -1 on error.
    int next_key(bool& first, std::string_view& key) { return next_key(first, key, {}); }
    // The same, quicker when the key is likely `expected`, a key that needs no escapes (a record's
    // next field): returns 2 when it is.
    int next_key(bool& first, std::string_view& key, std::string_view expected);
    // The ':' after a key.
    bool colon();
    // Array elements, after enter() on '['. Returns 1 when an element follows, 0 when ']' was
    // consumed, -1 on error.
    int next_element(bool& first);
    // After the last field of a record's array form: ']' must follow ("trailing comma" or
    // "trailing characters" otherwise).
    bool end_fixed_array();

    // Reads one scalar after whitespace. Arrays and objects are reported by kind, not consumed.
    bool read_scalar(Scalar& out);
    // The literal null (after whitespace); another value fails with a type error expecting unit.
    bool read_unit();
    // Skips one well-formed value of any depth.
    bool skip_value();
    // Only whitespace may follow the document's value.
    bool finish();

    // Reads a JSON string at the current position (which must be '"').
    bool read_string(std::string_view& out, std::string& scratch);

private:
    void skip_ws_run();
    bool read_literal(std::string_view rest);
    bool read_number(Scalar& out);

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = kDepthAllowance;
    bool failed_ = false;
    ReadError error_;
    std::string scratch_;
    std::string key_scratch_;
};

}  // namespace corvanta::json
