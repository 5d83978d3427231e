/*
 * Parses IMU rows from memory or from a file, feeding both through the same Parser one line at a
 * time. Rows gather in the parser and are moved out at the end; the first bad line ends the parse
 * with an error, and no rows are returned.
 */
#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "panoweld/insv/file_read.h"
#include "panoweld/insv/imu_row.h"

namespace panoweld::insv {

using corvanta::fail;
using corvanta::Result;
using corvanta::Status;

namespace {
// A long ride at 1 kHz is a few million rows; far more is not an IMU file.
constexpr std::size_t kMaxRows = 20'000'000;

// A decimal number exactly as written: optional sign, digits with fraction and exponent, or the
// words for infinity and not-a-number. No blanks.
bool parse_number(std::string_view field, double& out) {
    // from_chars takes no leading plus, so one is stripped here. What follows must not be another
    // sign, or "+-1" would pass as -1.
    std::string_view body = field;
    const bool plus = !body.empty() && body.front() == '+';
    if (plus) body.remove_prefix(1);
    if (body.empty() || body.front() == '+' || (plus && body.front() == '-')) return false;
    if (body.find('(') != std::string_view::npos) return false;  // "nan(...)" is not a number here
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), out);
    // The whole field has to be used up, so "1.5 " fails; so does 1e999, which is out of range.
    return ec == std::errc() && end == body.data() + body.size();
}

class Parser {
public:
    Status line(std::string_view text) {
        // Lines may end in "\r\n"; the callers split at "\n" only.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.empty() || text.front() == 't') return corvanta::ok();
        double v[7];
        std::size_t count = 0;
        std::size_t start = 0;
        // Fields past the seventh are still parsed and counted but not stored, so v is never
        // overrun and a line of eight numbers fails the count check. An empty field, as in "1,,2"
        // or after a trailing comma, fails in parse_number.
        for (;;) {
            std::size_t comma = text.find(',', start);
            std::string_view field = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
            double x = 0;
            if (!parse_number(field, x)) return fail("invalid float literal");
            if (count < 7) v[count] = x;
            ++count;
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (count != 7) return fail("bad IMU line: " + std::string(text));
        if (rows.size() >= kMaxRows) return fail(fmt::format("IMU file has more than {} rows", kMaxRows));
        rows.push_back(ImuRow{v[0], {v[1], v[2], v[3]}, {v[4], v[5], v[6]}});
        return corvanta::ok();
    }
    std::vector<ImuRow> rows;
};
}  // namespace

Result<std::vector<ImuRow>> parse_imu_csv(std::string_view text) {
    Parser p;
    std::size_t start = 0;
    // After a final "\n", start equals the size and the empty piece ends the loop; without one,
    // the last line is still parsed.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view piece = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (nl == std::string_view::npos && piece.empty()) break;
        if (auto st = p.line(piece); !st) return tl::unexpected(st.error());
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return std::move(p.rows);
}

Result<std::vector<ImuRow>> read_imu_csv(const std::filesystem::path& path) {
    Parser p;
    auto st = for_each_line(path, [&](std::string_view line) { return p.line(line); });
    if (!st) return tl::unexpected(st.error());
    // A member of a local object is not moved on return by itself; without std::move the rows
    // would be copied.
    return std::move(p.rows);
}

}  // namespace panoweld::insv
