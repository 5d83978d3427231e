#include "core/json/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace corvanta::json {
namespace {

char* put(char* p, const char* s, std::size_t n) {
    std::memcpy(p, s, n);
    return p + n;
}

char* put_zeros(char* p, int n) {
    for (int i = 0; i < n; ++i) *p++ = '0';
    return p;
}

// Lays out shortest scientific digits ("d.ddde±xx" from to_chars) by the record-file rules.
// Plain notation is used while min_exp <= exponent <= max_exp.
char* lay_out(char* out, const char* sci, const char* sci_end, int min_exp, int max_exp) {
    const char* p = sci;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    char digits[32];
    int n = 0;
    const char* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(sci_end - p)));
    for (const char* q = p; q < e; ++q) {
        if (*q != '.') digits[n++] = *q;
    }
    int exp = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), sci_end, exp);

    if (exp >= min_exp && exp <= max_exp) {
        if (exp < 0) {
            out = put(out, "0.", 2);
            out = put_zeros(out, -exp - 1);
            return put(out, digits, static_cast<std::size_t>(n));
        }
        if (n <= exp + 1) {
            out = put(out, digits, static_cast<std::size_t>(n));
            out = put_zeros(out, exp + 1 - n);
            return put(out, ".0", 2);
        }
        out = put(out, digits, static_cast<std::size_t>(exp + 1));
        *out++ = '.';
        return put(out, digits + exp + 1, static_cast<std::size_t>(n - exp - 1));
    }
    *out++ = digits[0];
    if (n > 1) {
        *out++ = '.';
        out = put(out, digits + 1, static_cast<std::size_t>(n - 1));
    }
    *out++ = 'e';
    return std::to_chars(out, out + 8, exp).ptr;
}

// Values of up to three decimals below 1000 (positions, opacities, scales) without the general
// shortest-digits search: the fewest decimals whose value reads back as v. At this size the type's
// spacing is far below 0.001, so at most one such text per decimal count reads back, and it is the
// one the search would give. Returns nullptr when v has no such text.
template <typename F>
char* write_few_decimals(char* out, F v) {
    const double a = std::fabs(static_cast<double>(v));
    if (!(a >= 0.001 && a < 1000)) return nullptr;
    constexpr double kScale[] = {10, 100, 1000};
    for (int k = 0; k < 3; ++k) {
        const double n = std::nearbyint(a * kScale[k]);
        if (static_cast<F>(n / kScale[k]) != static_cast<F>(a)) continue;
        auto digits = static_cast<std::uint32_t>(n);
        const auto whole = digits / static_cast<std::uint32_t>(kScale[k]);
        auto fraction = digits % static_cast<std::uint32_t>(kScale[k]);
        if (v < 0) *out++ = '-';
        out = std::to_chars(out, out + 8, whole).ptr;
        *out++ = '.';
        for (int d = k; d >= 0; --d) {
            out[d] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        return out + k + 1;
    }
    return nullptr;
}

template <typename F>
char* write_float(char* out, F v, int min_exp, int max_exp) {
    if (!std::isfinite(v)) return nullptr;
    if (v == 0) return std::signbit(v) ? put(out, "-0.0", 4) : put(out, "0.0", 3);
    // Whole values well inside the plain range are common (scales, counts, positions): every such
    // value is exact in the type, so its shortest text is its integer digits.
    if (std::fabs(v) < F(1e6) && v == std::trunc(v)) {
        out = std::to_chars(out, out + 24, static_cast<std::int64_t>(v)).ptr;
        return put(out, ".0", 2);
    }
    if (char* end = write_few_decimals(out, v)) return end;
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return lay_out(out, buf, r.ptr, min_exp, max_exp);
}

template <typename F>
bool append_float(std::string& out, F v, char* (*write)(char*, F)) {
    char buf[kMaxNumberText];
    char* end = write(buf, v);
    if (!end) return false;
    out.append(buf, end);
    return true;
}

}  // namespace

char* write_f64(char* out, double v) { return write_float(out, v, -5, 15); }
char* write_f32(char* out, float v) { return write_float(out, v, -6, 12); }
char* write_i64(char* out, std::int64_t v) { return std::to_chars(out, out + 24, v).ptr; }
char* write_u64(char* out, std::uint64_t v) { return std::to_chars(out, out + 24, v).ptr; }

bool append_f64(std::string& out, double v) { return append_float(out, v, &write_f64); }
bool append_f32(std::string& out, float v) { return append_float(out, v, &write_f32); }

void append_i64(std::string& out, std::int64_t v) {
    char buf[kMaxNumberText];
    out.append(buf, write_i64(buf, v));
}

void append_u64(std::string& out, std::uint64_t v) {
    char buf[kMaxNumberText];
    out.append(buf, write_u64(buf, v));
}

std::string format_f64(double v) {
    std::string s;
    if (!append_f64(s, v)) s = "null";
    return s;
}

std::string format_f32(float v) {
    std::string s;
    if (!append_f32(s, v)) s = "null";
    return s;
}

}  // namespace corvanta::json
