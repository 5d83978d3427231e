/*
 * Pulls JSON values out of a text in a forward pass, with the caller asking for each piece instead
 * of receiving a tree. The Reader methods share a cursor, pos_, over text_, and each leaves it
 * where the next expects it: a container is entered, then next_key and colon, or next_element,
 * alternate with reading a value until they report the close. The first failure is recorded in
 * error_ with its line and column and sets failed_, after which the main entry points refuse to go
 * on. Strings without escapes come back as views into the text, others as views into a scratch
 * buffer that later reads overwrite. Numbers go through read_number_text, which works on plain
 * pointers and tries exact integer and double arithmetic before the general conversion.
 */
#include "core/json/reader.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/json/number_format.h"
#include "core/text_helpers.h"

namespace corvanta::json {
namespace {

constexpr bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Characters that end the fast scan of a string: quote, reverse solidus, control characters, and
// the lead bytes of multi-byte characters, which are checked to be well-formed UTF-8.
struct StopTable {
    // Indexed by the byte as unsigned char; a plain char may be negative from 0x80 up and would
    // index before the array.
    bool stop[256]{};
    constexpr StopTable() {
        for (int c = 0; c < 0x20; ++c) stop[c] = true;
        // Covers continuation bytes as well as lead bytes, so a stray one also stops the scan and
        // gets checked.
        for (int c = 0x80; c < 0x100; ++c) stop[c] = true;
        stop[static_cast<unsigned char>('"')] = true;
        stop[static_cast<unsigned char>('\\')] = true;
    }
};
constexpr StopTable kStop;

// Exact fast path for decimal numbers: a mantissa below 2^53 and a power of ten up to 10^22 are
// both exact doubles.
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;
// Keeps digits * 10 + 9 from overflowing while fraction digits are gathered.
constexpr std::uint64_t kDigitsBound = (UINT64_MAX - 9) / 10;
// 10^22 is the last power of ten that a double holds exactly: its odd factor 5^22 still fits in 53
// bits, while 5^23 does not.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// With wider intermediate results the product or quotient would be rounded twice, once to the wide
// format and once to double, and could end one step off.
static_assert(FLT_EVAL_METHOD == 0, "the exact number fast path needs plain double arithmetic");

// Eight digits at a time: most numbers of a project file are coordinates and distances of 12 to
// 17 digits.
constexpr bool kEightAtOnce = std::endian::native == std::endian::little;

// Needs eight readable bytes at p; the copy makes any alignment fine. On a little-endian machine
// the first character lands in the lowest byte, which the digit helpers below rely on.
std::uint64_t load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// How many of the eight bytes, from the lowest, are ASCII digits before the first that is not (a
// borrow or carry only reaches the bytes after that one).
int leading_digits(std::uint64_t w) {
    // Adding 0x46 sets the top bit of a byte above '9' (0x3A + 0x46 = 0x80), and subtracting 0x30
    // sets it for a byte below '0'. For "12.5" and four more bytes, the '.' is the first marked
    // byte, the lowest set bit is bit 23, and 23 / 8 gives 2 digits.
    const std::uint64_t other = ((w + 0x4646464646464646ull) | (w - 0x3030303030303030ull)) & 0x8080808080808080ull;
    return other == 0 ? 8 : std::countr_zero(other) / 8;
}

constexpr std::uint64_t kPow10Whole[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000};

// The value of eight ASCII digits, the first in the lowest byte.
std::uint64_t eight_digits_value(std::uint64_t w) {
    w -= 0x3030303030303030ull;
    // Each even byte becomes its digit times ten plus the next digit, so "12345678" leaves 12, 34,
    // 56 and 78 in bytes 0, 2, 4 and 6; the odd bytes hold leftovers that the masks below remove.
    w = w * 10 + (w >> 8);  // pairs of digits in every other byte
    // The two products gather the weighted pairs in their upper halves: 12 * 1000000 + 56 * 100
    // from the first and 34 * 10000 + 78 from the second, together 12345678. The lower halves add
    // up to at most 9999, so nothing carries into the result.
    return (((w & 0x000000FF000000FFull) * 0x000F424000000064ull) +
            (((w >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
           32;
}

// The value of the first n (1 to 7) digits of w: moved up to the top bytes, with '0's below.
std::uint64_t first_digits_value(std::uint64_t w, int n) {
    // For n = 3 the pad is 40 bits: the three digits move to the top three bytes and five '0's
    // fill the bottom, so "123" is read as "00000123". An n of 0 or 8 would shift by 64 bits,
    // which is undefined.
    const int pad = 8 * (8 - n);
    return eight_digits_value((w << pad) | (0x3030303030303030ull >> (64 - pad)));
}

// Adds the digits at p to `value` eight bytes at a time, and the leading digits of the word that
// ends them, while `more(value, digits read)` holds and eight bytes are left; returns where it
// stopped.
template <typename More>
const char* add_digit_words(const char* p, const char* const e, std::uint64_t& value, More more) {
    const char* const first = p;
    // The length test keeps load8 inside the text. Up to seven digits can therefore remain when
    // this returns, and both callers finish with a loop that takes one digit at a time.
    while (more(value, p - first) && e - p >= 8) {
        const std::uint64_t w = load8(p);
        const int n = leading_digits(w);
        if (n == 8) {
            value = value * 100'000'000 + eight_digits_value(w);
            p += 8;
            continue;
        }
        if (n > 0) {
            // Makes room for exactly n digits: with value 12345678 and "90," next, n is 2 and the
            // result is 12345678 * 100 + 90.
            value = value * kPow10Whole[n] + first_digits_value(w, n);
            p += n;
        }
        break;
    }
    return p;
}

}  // namespace

// Kinds other than the two integers return f as it is, so check kind before calling. Integers
// beyond 2^53 may be rounded to the nearest double.
double Scalar::as_double() const {
    switch (kind) {
        case Kind::UInt: return static_cast<double>(u);
        case Kind::Int: return static_cast<double>(i);
        default: return f;
    }
}

// Wording for type errors, as read_unit uses it: a value of 42 gives "integer `42`", and a
// container is named by its shape without its contents.
std::string Scalar::describe() const {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return b ? "boolean `true`" : "boolean `false`";
        case Kind::UInt: {
            std::string s = "integer `";
            append_u64(s, u);
            return s + "`";
        }
        case Kind::Int: {
            std::string s = "integer `";
            append_i64(s, i);
            return s + "`";
        }
        case Kind::Float: return "floating point `" + format_f64(f) + "`";
        case Kind::String: return describe_string(s);
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    return "value";
}

bool Reader::fail_at(std::size_t end_offset, std::string message) {
    if (failed_) return false;
    failed_ = true;
    if (end_offset > text_.size()) end_offset = text_.size();
    std::size_t line = 1;
    std::size_t line_start = 0;
    // Lines are counted here, on failure, so that normal reading needs no line bookkeeping.
    for (std::size_t i = 0; i < end_offset; ++i) {
        if (text_[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    error_.message = std::move(message);
    error_.line = line;
    error_.column = end_offset - line_start;
    error_.has_position = true;
    return false;
}

// Includes the character at pos_ in the reported column; at the end of the text there is none to
// include.
bool Reader::fail_at_next(std::string message) { return fail_at(pos_ < text_.size() ? pos_ + 1 : pos_, std::move(message)); }

void Reader::skip_ws_run() {
    const char* d = text_.data();
    const std::size_t n = text_.size();
    std::size_t i = pos_;
    while (i < n) {
        const char c = d[i];
        if (c == ' ') {
            // Indentation of laid-out text: whole words of spaces at a time.
            if constexpr (std::endian::native == std::endian::little) {
                while (i + 8 <= n) {
                    std::uint64_t w;
                    std::memcpy(&w, d + i, 8);
                    const std::uint64_t diff = w ^ 0x2020202020202020ull;
                    if (diff != 0) {
                        // The lowest differing byte is the first that is not a space, so the zero
                        // bits below it, divided by 8, count the spaces to pass. c was a space, so
                        // this moves at least one byte.
                        i += static_cast<std::size_t>(std::countr_zero(diff)) / 8;
                        break;
                    }
                    i += 8;
                }
                // Handles the tail where fewer than eight bytes are left, one space per turn of
                // the outer loop; without it a short run of spaces at the end would never advance.
                if (i < n && d[i] == ' ') ++i;
            } else {
                ++i;
            }
            continue;
        }
        if (!is_ws(c)) break;
        ++i;
    }
    pos_ = i;
}

// Called with the cursor on an opening bracket, which it steps past. depth_ is the remaining
// nesting allowance: a value of 1 already refuses, so a starting value of 3 permits two nested
// levels.
bool Reader::enter() {
    if (failed_) return false;
    if (depth_ <= 1) return fail_at_next("recursion limit exceeded");
    --depth_;
    ++pos_;
    return true;
}

// Returns -1 on failure, 0 when the object closed, 1 when a key was read and 2 when the key is
// `expected`. The colon is not consumed, so the caller must call colon() before reading the value.
// `first` must start as true for each object; it decides whether a comma is required.
int Reader::next_key(bool& first, std::string_view& key, std::string_view expected) {
    if (failed_) return -1;
    int c = peek_ws();
    if (c < 0) return fail_here("EOF while parsing an object"), -1;
    if (first) {
        first = false;
        if (c == '}') {
            ++pos_;
            return 0;
        }
        if (c != '"') return fail_at_next("key must be a string"), -1;
    } else {
        if (c == '}') {
            ++pos_;
            return 0;
        }
        if (c != ',') return fail_at_next("expected `,` or `}`"), -1;
        ++pos_;
        c = peek_ws();
        if (c < 0) return fail_here("EOF while parsing an object"), -1;
        if (c == '}') return fail_at_next("trailing comma"), -1;
        if (c != '"') return fail_at_next("key must be a string"), -1;
    }
    // A key without escapes reads as its bytes between the quotes.
    const std::size_t n = expected.size();
    // The size test guarantees that the byte after the candidate key exists before it is compared
    // with the quote. The comparison is on raw bytes, so `expected` must be a name that needs no
    // escapes. A key that spells the same name with escapes is decoded below and returns 1, so a
    // caller still has to compare on 1.
    if (n != 0 && text_.size() - pos_ > n + 1 && text_[pos_ + 1 + n] == '"' &&
        std::memcmp(text_.data() + pos_ + 1, expected.data(), n) == 0) {
        key = text_.substr(pos_ + 1, n);
        pos_ += n + 2;
        return 2;
    }
    // Keys have their own scratch buffer, so reading a string value through scratch_ does not
    // disturb a key still in use.
    return read_string(key, key_scratch_) ? 1 : -1;
}

bool Reader::colon() {
    int c = peek_ws();
    if (c < 0) return fail_here("EOF while parsing an object");
    if (c != ':') return fail_at_next("expected `:`");
    ++pos_;
    return true;
}

// Returns -1 on failure, 0 when the list closed and 1 when an element follows, with the cursor at
// its first character. As in next_key, `first` must start as true for each list and is cleared
// here.
int Reader::next_element(bool& first) {
    if (failed_) return -1;
    int c = peek_ws();
    if (c < 0) return fail_here("EOF while parsing a list"), -1;
    if (c == ']') {
        if (!first) {
            ++pos_;
            return 0;
        }
        first = false;
        ++pos_;
        return 0;
    }
    if (first) {
        first = false;
        return 1;
    }
    if (c != ',') return fail_at_next("expected `,` or `]`"), -1;
    ++pos_;
    c = peek_ws();
    if (c < 0) return fail_here("EOF while parsing a value"), -1;
    if (c == ']') return fail_at_next("trailing comma"), -1;
    return 1;
}

// For lists of known length, called after the last expected element: a further element is an
// error, and a comma directly before the bracket gets its own message.
bool Reader::end_fixed_array() {
    int c = peek_ws();
    if (c < 0) return fail_here("EOF while parsing a list");
    if (c == ']') {
        ++pos_;
        return true;
    }
    if (c == ',') {
        ++pos_;
        if (peek_ws() == ']') return fail_at_next("trailing comma");
        return fail_at_next("trailing characters");
    }
    return fail_at_next("expected `,` or `]`");
}

bool Reader::read_string(std::string_view& out, std::string& scratch) {
    // pos_ is at the opening quote.
    std::size_t i = pos_ + 1;
    const std::size_t n = text_.size();
    const char* d = text_.data();
    std::size_t start = i;
    // Past a run of plain characters and whole UTF-8 sequences; false at a malformed sequence.
    auto scan = [&]() {
        for (;;) {
            while (i < n && !kStop.stop[static_cast<unsigned char>(d[i])]) ++i;
            // Running off the end also counts as success here; the callers notice the missing
            // quote themselves.
            if (i >= n || static_cast<unsigned char>(d[i]) < 0x80) return true;
            const std::size_t len = utf8_sequence_length(text_, i);
            if (len == 0) return false;
            i += len;
        }
    };
    auto malformed = [&]() {
        pos_ = i;
        return fail_at_next("invalid unicode code point");
    };
    if (!scan()) return malformed();
    if (i < n && d[i] == '"') {
        // No escapes were met, so the result views the text itself and scratch stays untouched.
        out = text_.substr(start, i - start);
        pos_ = i + 1;
        return true;
    }
    // An escape, a control character or the end stopped the scan. From here the string is built in
    // scratch, beginning with the part already passed.
    scratch.assign(d + start, i - start);
    for (;;) {
        if (i >= n) {
            pos_ = n;
            return fail_here("EOF while parsing a string");
        }
        char c = d[i];
        if (c == '"') {
            pos_ = i + 1;
            // This view lasts until scratch is changed again, so a caller that keeps the string
            // must copy it before another read uses the same buffer.
            out = scratch;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            pos_ = i;
            return fail_at_next("control character (\\u0000-\\u001F) found while parsing a string");
        }
        if (c != '\\') {
            // The byte at i is neither a quote, a backslash nor a control character, so the scan
            // either moves forward or reports a malformed sequence; the loop cannot stall.
            std::size_t run = i;
            const bool ok = scan();
            scratch.append(d + run, i - run);
            if (!ok) return malformed();
            continue;
        }
        ++i;
        if (i >= n) {
            pos_ = n;
            return fail_here("EOF while parsing a string");
        }
        char e = d[i++];
        switch (e) {
            case '"': scratch.push_back('"'); break;
            case '\\': scratch.push_back('\\'); break;
            case '/': scratch.push_back('/'); break;
            case 'b': scratch.push_back('\b'); break;
            case 'f': scratch.push_back('\f'); break;
            case 'n': scratch.push_back('\n'); break;
            case 'r': scratch.push_back('\r'); break;
            case 't': scratch.push_back('\t'); break;
            case 'u': {
                // Reads exactly four hex digits, advancing i, and records the error itself, so its
                // callers just return false.
                auto hex4 = [&](std::uint32_t& v) -> bool {
                    v = 0;
                    for (int k = 0; k < 4; ++k) {
                        if (i >= n) {
                            pos_ = n;
                            return fail_here("EOF while parsing a string");
                        }
                        int h = hex_digit(d[i]);
                        if (h < 0) {
                            pos_ = i;
                            return fail_at_next("invalid escape");
                        }
                        v = v * 16 + static_cast<std::uint32_t>(h);
                        ++i;
                    }
                    return true;
                };
                std::uint32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (i + 1 >= n || d[i] != '\\' || d[i + 1] != 'u') {
                        if (i >= n || (d[i] == '\\' && i + 1 >= n)) {
                            pos_ = n;
                            return fail_here("EOF while parsing a string");
                        }
                        pos_ = i;
                        return fail_here(d[i] == '\\' ? "unexpected end of hex escape" : "lone leading surrogate in hex escape");
                    }
                    i += 2;
                    std::uint32_t lo = 0;
                    if (!hex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) {
                        pos_ = i;
                        return fail_here("lone leading surrogate in hex escape");
                    }
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
                    // The writer's form of a byte that is not UTF-8: the byte comes back as it was.
                    scratch.push_back(static_cast<char>(cp - 0xDC00));
                    break;
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    pos_ = i;
                    return fail_here("invalid unicode code point");
                }
                append_utf8(scratch, cp);
                break;
            }
            // i is already past the escape letter, so the cursor goes back one to report the
            // letter itself.
            default: pos_ = i - 1; return fail_at_next("invalid escape");
        }
    }
}

// `rest` is the word without its first letter, which read_scalar has already matched. What follows
// the word is not looked at: in "nullx" the x is left for the next call to reject.
bool Reader::read_literal(std::string_view rest) {
    // pos_ at the first letter.
    ++pos_;
    for (char c : rest) {
        if (pos_ >= text_.size()) return fail_here("EOF while parsing a value");
        if (text_[pos_] != c) return fail_at_next("expected ident");
        ++pos_;
    }
    return true;
}

namespace {

// 5^0 to 5^22, indexed by the power of ten. The factor 2^n of 10^n is left to the binary exponent.
// The largest entry needs 52 bits, so its product with a 64-bit integer fits in 128.
constexpr std::uint64_t kPow5[] = {1ull,
                                   5ull,
                                   25ull,
                                   125ull,
                                   625ull,
                                   3125ull,
                                   15625ull,
                                   78125ull,
                                   390625ull,
                                   1953125ull,
                                   9765625ull,
                                   48828125ull,
                                   244140625ull,
                                   1220703125ull,
                                   6103515625ull,
                                   30517578125ull,
                                   152587890625ull,
                                   762939453125ull,
                                   3814697265625ull,
                                   19073486328125ull,
                                   95367431640625ull,
                                   476837158203125ull,
                                   2384185791015625ull};

// The double nearest to (q, plus a fraction that is not zero when `sticky`) * 2^exp2, ties to
// even; q has more than 53 bits and the value lies well inside the normal range.
double rounded(std::uint64_t q, bool sticky, int exp2) {
    // Number of low bits to drop so that 53 remain. It must be at least 1, since the half below is
    // formed with shift - 1.
    const int shift = (64 - std::countl_zero(q)) - 53;
    std::uint64_t m = q >> shift;
    const std::uint64_t rest = q & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // Exactly half goes to the even neighbour, unless sticky says that something nonzero was cut
    // off earlier, which puts the value above the tie.
    if (rest > half || (rest == half && (sticky || (m & 1) != 0))) ++m;
    int e = exp2 + shift;
    // Rounding up all ones carries into a 54th bit; halving m and raising the exponent keeps the
    // value and restores 53 bits.
    if (m == (std::uint64_t{1} << 53)) {
        m >>= 1;
        ++e;
    }
    // m lies in [2^52, 2^53), so the value is 1.x * 2^(e + 52); 1023 is the bias of the double
    // format. The leading 1 is implied there and is masked off below.
    const auto biased = static_cast<std::uint64_t>(e + 52 + 1023);
    return std::bit_cast<double>((biased << 52) | (m & ((std::uint64_t{1} << 52) - 1)));
}

// digits * 10^scale correctly rounded, for digits above 2^53 (the digits a save writes for most
// coordinates: 17 of them) and |scale| <= 22, from the exact product or quotient of integers.
double scaled_exactly(std::uint64_t digits, long scale) {
    using u128 = unsigned __int128;
    if (scale >= 0) {
        const u128 v = static_cast<u128>(digits) * kPow5[scale];
        const auto high = static_cast<std::uint64_t>(v >> 64);
        if (high == 0) return rounded(static_cast<std::uint64_t>(v), false, static_cast<int>(scale));
        // Drops just enough low bits for the product to fit one word; whether any of them was set
        // survives in sticky, so the rounding is still that of the exact product.
        const int drop = 64 - std::countl_zero(high);
        const bool sticky = (v & ((u128{1} << drop) - 1)) != 0;
        return rounded(static_cast<std::uint64_t>(v >> drop), sticky, static_cast<int>(scale) + drop);
    }
    const auto k = static_cast<std::size_t>(-scale);
    const std::uint64_t p5 = kPow5[k];
    const int lz = std::countl_zero(digits);
    // The quotient keeps 62 to 64 bits and fits one word.
    const int up = (64 - std::countl_zero(p5)) - 1;
    // Shifting the dividend up first gives the quotient enough bits to round from. For a scale of
    // -1 the divisor is 5 and up is 2, and the last line takes both shifts and the remaining
    // factor 2^-1 out of the exponent again.
    const u128 n = static_cast<u128>(digits << lz) << up;
    const auto q = static_cast<std::uint64_t>(n / p5);
    const bool sticky = n - static_cast<u128>(q) * p5 != 0;
    return rounded(q, sticky, -up - lz - static_cast<int>(k));
}

}  // namespace

// Requires start < e, since the first character is read without a check. Returns the end of the
// number or, with `fault` set, the place where reading stopped, which Reader::read_number turns
// into the error position. Characters after the number are not judged.
const char* read_number_text(const char* const start, const char* const e, Scalar& out, NumberFault& fault) {
    const char* p = start;
    fault = NumberFault::none;
    auto failed = [&](NumberFault f) {
        fault = f;
        return p;
    };
    bool neg = false;
    if (*p == '-') {
        neg = true;
        ++p;
        if (p >= e) return failed(NumberFault::eof);
    }
    std::uint64_t mant = 0;
    bool overflow = false;
    if (*p == '0') {
        ++p;
        // A leading zero must stand alone: "01" is refused with the cursor at the 1.
        if (p < e && is_digit(*p)) return failed(NumberFault::invalid);
    } else if (is_digit(*p)) {
        // Up to 19 digits cannot overflow; from the 20th on each is checked.
        const char* const first = p;
        if constexpr (kEightAtOnce)
            p = add_digit_words(p, e, mant, [](std::uint64_t, std::ptrdiff_t read) { return read <= 11; });
        while (p < e && is_digit(*p) && p - first < 19) mant = mant * 10 + static_cast<unsigned>(*p++ - '0');
        while (p < e && is_digit(*p)) {
            const auto digit = static_cast<unsigned>(*p - '0');
            // True exactly when mant * 10 + digit would exceed 64 bits: 18446744073709551615 still
            // fits, while the same number ending in 6 does not. The remaining digits are passed
            // over and the number becomes a Float.
            if (overflow || mant > (UINT64_MAX - digit) / 10)
                overflow = true;
            else
                mant = mant * 10 + digit;
            ++p;
        }
    } else {
        return failed(NumberFault::invalid);
    }
    bool is_float = overflow;
    // For the exact paths: all digits as one integer and the power of ten that scales it.
    std::uint64_t digits = mant;
    bool exact = !overflow;
    long scale = 0;
    if (p < e && *p == '.') {
        ++p;
        if (p >= e) return failed(NumberFault::eof);
        if (!is_digit(*p)) return failed(NumberFault::invalid);
        if constexpr (kEightAtOnce) {
            // While digits stays below 10^10, eight more keep it below kDigitsBound at every step.
            const char* const from = p;
            p = add_digit_words(p, e, digits, [](std::uint64_t v, std::ptrdiff_t) { return v < 10'000'000'000ull; });
            scale -= p - from;
        }
        while (p < e && is_digit(*p)) {
            // A digit that no longer fits is left out of `digits`, which makes the pair digits and
            // scale inexact; the full conversion then reads the text itself.
            if (digits < kDigitsBound) {
                digits = digits * 10 + static_cast<unsigned>(*p - '0');
                --scale;
            } else {
                exact = false;
            }
            ++p;
        }
        is_float = true;
    }
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        bool eneg = false;
        if (p < e && (*p == '+' || *p == '-')) eneg = *p++ == '-';
        if (p >= e) return failed(NumberFault::eof);
        if (!is_digit(*p)) return failed(NumberFault::invalid);
        long x = 0;
        while (p < e && is_digit(*p)) {
            // Keeps x below 1,000,000, so an exponent of any length cannot overflow, while its
            // remaining digits are still consumed.
            if (x < 100000) x = x * 10 + (*p - '0');
            ++p;
        }
        // Combines with the places already counted: 1.5e3 has digits 15 and scale -1 + 3 = 2,
        // giving 1500.
        scale += eneg ? -x : x;
        is_float = true;
    }
    if (!is_float) {
        if (!neg) {
            out.kind = Scalar::Kind::UInt;
            out.u = mant;
            return p;
        }
        // Negative integers down to -2^63 stay integers; anything below falls through and becomes
        // a Float.
        if (mant <= (std::uint64_t{1} << 63)) {
            out.kind = Scalar::Kind::Int;
            // 2^63 has no positive int64 form to negate, so the minimum is given directly.
            out.i = mant == (std::uint64_t{1} << 63) ? INT64_MIN : -static_cast<std::int64_t>(mant);
            if (mant == 0) {
                // -0 is an integer zero
                out.kind = Scalar::Kind::UInt;
                out.u = 0;
            }
            return p;
        }
    }
    out.kind = Scalar::Kind::Float;
    // 12.5 arrives as digits 125 and scale -1 and becomes 125 / 10. Outside these limits a power
    // of ten or the digits are no longer exact, and from_chars does the work.
    if (exact && scale >= -22 && scale <= 22) {
        double v = 0;
        if (digits <= kExactMantissa) {
            // Both operands are exact doubles, so one multiplication or division rounds correctly:
            // the same value the full conversion gives.
            v = static_cast<double>(digits);
            v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
        } else {
            v = scaled_exactly(digits, scale);
        }
        out.f = neg ? -v : v;
        return p;
    }
    auto r = std::from_chars(start, p, out.f);
    // from_chars reports too large and too small with the same code and leaves out.f unset, so the
    // two are told apart here.
    if (r.ec == std::errc::result_out_of_range) {
        // Decide overflow against underflow from the decimal magnitude.
        const char* q = start + (neg ? 1 : 0);
        std::size_t int_digits = 0;
        bool seen_nonzero = false;
        long leading_frac_zeros = 0;
        while (q < p && is_digit(*q)) {
            if (*q != '0' || seen_nonzero) {
                seen_nonzero = true;
                ++int_digits;
            }
            ++q;
        }
        if (q < p && *q == '.') {
            ++q;
            while (q < p && is_digit(*q)) {
                if (!seen_nonzero) {
                    if (*q == '0')
                        ++leading_frac_zeros;
                    else
                        seen_nonzero = true;
                }
                ++q;
            }
        }
        long exp = 0;
        if (q < p && (*q == 'e' || *q == 'E')) {
            ++q;
            bool eneg = false;
            if (*q == '+' || *q == '-') eneg = *q++ == '-';
            while (q < p && exp < 100000) exp = exp * 10 + (*q++ - '0');
            if (eneg) exp = -exp;
        }
        // Roughly the position of the first nonzero digit relative to the decimal point: 1e400
        // gives 401 and is an error, 1e-400 gives -399 and becomes a zero that keeps its sign.
        const long magnitude = exp + (int_digits > 0 ? static_cast<long>(int_digits) : -leading_frac_zeros);
        if (magnitude > 0) return failed(NumberFault::out_of_range);
        out.f = neg ? -0.0 : 0.0;
    }
    return p;
}

bool Reader::read_number(Scalar& out) {
    const char* const d = text_.data();
    NumberFault fault = NumberFault::none;
    // The cursor moves before the fault is examined, so each message below points at the place
    // where reading stopped.
    pos_ = static_cast<std::size_t>(read_number_text(d + pos_, d + text_.size(), out, fault) - d);
    switch (fault) {
        case NumberFault::none: out.end = pos_; return true;
        case NumberFault::eof: return fail_here("EOF while parsing a value");
        case NumberFault::invalid: return fail_at_next("invalid number");
        case NumberFault::out_of_range: return fail_here("number out of range");
    }
    return false;
}

// Scalars are consumed whole, but for '[' and '{' the cursor stays on the bracket and the caller
// must step past it, as enter() and skip_value do. A string in out.s may view scratch_ and then
// lasts until another string value with escapes is read.
bool Reader::read_scalar(Scalar& out) {
    if (failed_) return false;
    int c = peek_ws();
    if (c < 0) return fail_here("EOF while parsing a value");
    switch (c) {
        case '"':
            out.kind = Scalar::Kind::String;
            if (!read_string(out.s, scratch_)) return false;
            out.end = pos_;
            return true;
        case 'n':
            if (!read_literal("ull")) return false;
            out.kind = Scalar::Kind::Null;
            out.end = pos_;
            return true;
        case 't':
            if (!read_literal("rue")) return false;
            out.kind = Scalar::Kind::Bool;
            out.b = true;
            out.end = pos_;
            return true;
        case 'f':
            if (!read_literal("alse")) return false;
            out.kind = Scalar::Kind::Bool;
            out.b = false;
            out.end = pos_;
            return true;
        case '[':
            out.kind = Scalar::Kind::Array;
            // Ends just past the bracket, so that a type error about a container points at its
            // opening character.
            out.end = pos_ + 1;
            return true;
        case '{':
            out.kind = Scalar::Kind::Object;
            out.end = pos_ + 1;
            return true;
        default:
            if (c == '-' || is_digit(static_cast<char>(c))) return read_number(out);
            return fail_at_next("expected value");
    }
}

bool Reader::read_unit() {
    Scalar s;
    if (!read_scalar(s)) return false;
    // Uses s.end rather than pos_, because for a container the cursor has not moved past the
    // bracket.
    if (s.kind != Scalar::Kind::Null) return fail_at(s.end, invalid_type(s.describe(), "unit"));
    return true;
}

// For [1,{"a":2}] the stack grows to '[' and then '{' while the 2 is read, then both closers pop
// it empty and the call returns. The skipped text is still fully checked for syntax, strings and
// numbers included.
bool Reader::skip_value() {
    // Iterative: a stack of open brackets ('[' or '{'), not limited by the nesting allowance.
    std::vector<char> open;
    Scalar s;
    for (;;) {
        // Read one value start.
        if (!read_scalar(s)) return false;
        bool first = false;
        if (s.kind == Scalar::Kind::Array || s.kind == Scalar::Kind::Object) {
            open.push_back(s.kind == Scalar::Kind::Array ? '[' : '{');
            ++pos_;
            first = true;
        }
        // Close brackets until the next element or member value starts, or the value is done.
        for (;;) {
            // A plain value at the top level ends here at once; otherwise the value just read
            // belonged to the innermost open container.
            if (open.empty()) return true;
            int step;
            if (open.back() == '[') {
                step = next_element(first);
            } else {
                std::string_view k;
                step = next_key(first, k);
                if (step == 1 && !colon()) return false;
            }
            if (step < 0) return false;
            if (step == 1) break;
            open.pop_back();
            // The container that just closed was an element or member of the one around it, so the
            // outer one now needs a comma or its own closer.
            first = false;
        }
    }
}

// Call after the top-level value: whitespace may follow it, and anything else is an error.
bool Reader::finish() {
    if (failed_) return false;
    skip_ws();
    if (pos_ < text_.size()) return fail_at_next("trailing characters");
    return true;
}

}  // namespace corvanta::json
