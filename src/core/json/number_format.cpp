#include "core/json/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace corvanta::json {
namespace {

// Lays out shortest scientific digits ("d.ddde±xx" from to_chars) by the record-file rules.
// Plain notation is used while min_exp <= exponent <= max_exp.
void lay_out(std::string& out, const char* sci, const char* sci_end, int min_exp, int max_exp) {
    const char* p = sci;
    if (*p == '-') {
        out.push_back('-');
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
            out.append("0.");
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out.append(digits, static_cast<std::size_t>(n));
        } else if (n <= exp + 1) {
            out.append(digits, static_cast<std::size_t>(n));
            out.append(static_cast<std::size_t>(exp + 1 - n), '0');
            out.append(".0");
        } else {
            out.append(digits, static_cast<std::size_t>(exp + 1));
            out.push_back('.');
            out.append(digits + exp + 1, static_cast<std::size_t>(n - exp - 1));
        }
        return;
    }
    out.push_back(digits[0]);
    if (n > 1) {
        out.push_back('.');
        out.append(digits + 1, static_cast<std::size_t>(n - 1));
    }
    out.push_back('e');
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, exp);
    out.append(buf, r.ptr);
}

template <typename F>
bool append_float(std::string& out, F v, int min_exp, int max_exp) {
    if (!std::isfinite(v)) return false;
    if (v == 0) {
        out.append(std::signbit(v) ? "-0.0" : "0.0");
        return true;
    }
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    lay_out(out, buf, r.ptr, min_exp, max_exp);
    return true;
}

}  // namespace

bool append_f64(std::string& out, double v) { return append_float(out, v, -5, 15); }
bool append_f32(std::string& out, float v) { return append_float(out, v, -6, 12); }

void append_i64(std::string& out, std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_u64(std::string& out, std::uint64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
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
