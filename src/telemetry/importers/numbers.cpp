/*
 * Reads numbers from text and writes doubles back as text, with no locale involved. parse_float
 * first tries the plain shape of sign, digits and point. Text it cannot settle there gets a full
 * grammar check, another try at the exact one-step conversion, and last std::from_chars. The
 * unsigned parsers share one template, and shortest is append_shortest on a new string. Bad input
 * comes back as one of the header's fixed messages in the error side of the result.
 */
#include "telemetry/importers/numbers.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <optional>
#include <system_error>

namespace corvanta::telemetry::numbers {

namespace {

// Folds ASCII capitals in a but not in b, so b must be given in lower case.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

// Powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// An integer of at most 53 bits times or over an exact power of ten is one correctly rounded
// operation: the same double as the full conversion, for nearly every number a file holds.
std::optional<double> exact_scaled(std::uint64_t mantissa, std::size_t digits, std::int64_t scale) {
    // Any 19 digits fit in 64 bits, but a longer run may have wrapped the mantissa to a small
    // value, so the digit count is tested as well as the size. Zeros count as digits here, leading
    // ones included.
    if (digits > 19 || mantissa > (std::uint64_t{1} << 53) || scale < -22 || scale > 22) return std::nullopt;
    const double m = static_cast<double>(mantissa);
    return scale < 0 ? m / kExactPowers[-scale] : m * kExactPowers[scale];
}

}  // namespace

tl::expected<double, std::string> parse_float(std::string_view s) {
    {
        // The usual shape first: a sign, digits and a point, nothing else.
        std::size_t i = 0;
        // Traced for "-12.50": mantissa 1250, digits 4, fraction 2, so 1250 / 100 gives 12.5 and
        // the sign makes it -12.5.
        const bool negative = !s.empty() && s[0] == '-';
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) ++i;
        std::uint64_t mantissa = 0;
        std::size_t digits = 0, fraction = 0;
        bool point = false;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c >= '0' && c <= '9') {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                ++digits;
                fraction += point ? 1 : 0;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        // The whole text was consumed and held a digit, so it is valid. An exponent, "inf" or too
        // many digits falls through to the full parse, which starts again from s.
        if (i == s.size() && digits > 0)
            if (const auto v = exact_scaled(mantissa, digits, -static_cast<std::int64_t>(fraction))) return negative ? -*v : *v;
    }
    const auto bad = [] { return tl::unexpected<std::string>(std::string(kInvalidFloat)); };
    bool negative = false;
    std::string_view body = s;
    // std::from_chars accepts no leading plus, so the sign is cut off here and put back on the
    // result. A second sign then fails the grammar below.
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (iequals(body, "inf") || iequals(body, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (iequals(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // Validate the grammar first: std::from_chars is more lenient about where it stops.
    std::size_t i = 0;
    std::size_t int_digits = 0, frac_digits = 0;
    // Zeros ahead of the first nonzero integer digit; they add nothing to the number's size when
    // the range check further down estimates it.
    std::size_t lead_zeros = 0;
    bool seen_nonzero = false;
    std::uint64_t mantissa = 0;  // all digits as one integer, while it has 19 or fewer
    while (i < body.size() && is_digit(body[i])) {
        if (body[i] != '0')
            seen_nonzero = true;
        else if (!seen_nonzero)
            ++lead_zeros;
        // May wrap past 19 digits. exact_scaled then refuses by the digit count, and from_chars
        // reads the text itself.
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(body[i] - '0');
        ++i, ++int_digits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(body[i] - '0');
            ++i, ++frac_digits;
        }
    }
    // "5." and ".5" pass; "." and the empty text fail.
    if (int_digits + frac_digits == 0) return bad();
    std::int64_t exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) exp_negative = body[i++] == '-';
        const std::size_t exp_start = i;
        while (i < body.size() && is_digit(body[i])) {
            // Growth stops once the value has six digits, so it reaches 999999 at most and a long
            // exponent cannot overflow; the digits left are still consumed.
            if (exponent < 100000) exponent = exponent * 10 + (body[i] - '0');
            ++i;
        }
        if (i == exp_start) return bad();
        if (exp_negative) exponent = -exponent;
    }
    if (i != body.size()) return bad();

    // For "1.5e3" the mantissa is 15 and the scale 3 - 1 = 2, so the result is 15 * 100 = 1500.
    if (const auto v = exact_scaled(mantissa, int_digits + frac_digits, exponent - static_cast<std::int64_t>(frac_digits)))
        return negative ? -*v : *v;

    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // from_chars reports too large and too small with the same code and leaves value unchanged, so
    // the estimated size decides: "1e400" has magnitude 1 + 400 and gives infinity, "1e-400" has 1
    // - 400 and gives zero.
    if (ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the usual float parsers do.
        const std::int64_t magnitude = static_cast<std::int64_t>(int_digits - lead_zeros) + exponent;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        return bad();
    }
    return negative ? -value : value;
}

namespace {

template <typename T>
tl::expected<T, std::string> parse_unsigned(std::string_view s) {
    if (s.empty()) return tl::unexpected<std::string>(std::string(kEmpty));
    std::string_view digits = s;
    if (digits[0] == '+') digits.remove_prefix(1);
    // A lone "+" is an invalid digit, not an empty text. A minus sign fails in the loop in the
    // same way.
    if (digits.empty()) return tl::unexpected<std::string>(std::string(kInvalidDigit));
    T value = 0;
    for (char c : digits) {
        if (!is_digit(c)) return tl::unexpected<std::string>(std::string(kInvalidDigit));
        const T d = static_cast<T>(c - '0');
        // Tested before multiplying, so value cannot wrap. For 16 bits, 6553 followed by 5 passes
        // because (65535 - 5) / 10 is 6553; followed by 6 the limit is 6552 and it fails.
        if (value > (std::numeric_limits<T>::max() - d) / 10) return tl::unexpected<std::string>(std::string(kTooLarge));
        value = static_cast<T>(value * 10 + d);
    }
    return value;
}

}  // namespace

tl::expected<std::uint16_t, std::string> parse_u16(std::string_view s) { return parse_unsigned<std::uint16_t>(s); }
tl::expected<std::uint32_t, std::string> parse_u32(std::string_view s) { return parse_unsigned<std::uint32_t>(s); }

void append_shortest(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    char buf[400];
    // Without a precision, to_chars writes the fewest digits that read back to the same double,
    // and the fixed form keeps out exponents. The largest double takes 309 digits and the smallest
    // about 326 characters, so the buffer holds either.
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc()) {
        out += fmt::format("{}", v);
        return;
    }
    out.append(buf, ptr);
}

std::string shortest(double v) {
    std::string out;
    append_shortest(out, v);
    return out;
}

std::string fixed(double v, int decimals) { return fmt::format("{:.{}f}", v, decimals); }

}  // namespace corvanta::telemetry::numbers
