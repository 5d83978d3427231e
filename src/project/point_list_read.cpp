#include "project/point_list_read.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string_view>
#include <tbb/parallel_for.h>

#include "project/line_openings.h"
#include "project/stored_point_read.h"

namespace corvanta::project {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Fewest bytes of text per element for the list to be read in parts.
constexpr std::size_t kMinPointBytes = 48;

// Whether the byte at `at` opens a line indented by exactly `indent` spaces.
bool opens_line(std::string_view text, std::size_t at, std::size_t indent) {
    if (at < indent + 1) return false;
    const char* pad = text.data() + at - indent;
    if (pad[-1] != '\n') return false;
    for (std::size_t i = 0; i < indent; ++i)
        if (pad[i] != ' ') return false;
    return true;
}

// The first `c` in [from, to) that opens a line indented by `indent` spaces, or kNone.
std::size_t find_opening(std::string_view text, std::size_t from, std::size_t to, char c, std::size_t indent) {
    const char* const begin = text.data();
    for (std::size_t at = from; at < to;) {
        const void* hit = std::memchr(begin + at, c, to - at);
        if (!hit) return kNone;
        const auto found = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
        if (opens_line(text, found, indent)) return found;
        at = found + 1;
    }
    return kNone;
}

struct Part {
    std::size_t start = 0;   // its first element
    std::size_t count = 0;   // elements opening a line in it
    std::size_t offset = 0;  // of its first element in the list
};

}  // namespace

bool read_points_in_parallel(json::Reader& r, std::vector<telemetry::TelemetryPoint>& out, PointListParts limits) {
    const std::string_view text = r.text();
    const std::size_t open = skip_json_ws(text, r.position());
    if (open >= text.size() || text[open] != '[' || text.size() - open < limits.min_bytes) return false;
    json::Reader list = r.branch(open);
    if (!list.enter()) return false;
    const std::size_t first = skip_json_ws(text, open + 1);
    if (first >= text.size() || text[first] != '{') return false;
    const std::size_t line = text.rfind('\n', first);
    if (line == std::string_view::npos) return false;
    const std::size_t indent = first - line - 1;
    if (indent < 2 || !opens_line(text, first, indent)) return false;
    // The elements and the closing bracket come from the pass the enclosing list made, or else
    // from a pass over this list alone. No string holds a line break, so in a pretty-written list
    // the first such bracket closes it.
    std::size_t close = kNone;
    std::optional<LineOpenings> own;
    const LineOpenings* lines = shared_line_openings(text);
    if (!lines || lines->from() > first) {
        close = find_opening(text, first, text.size(), ']', indent - 2);
        if (close == kNone || close - open < limits.min_bytes) return false;
        own = LineOpenings::find(text.substr(0, close), first);
        lines = &*own;
    }
    std::vector<Part> parts;
    std::size_t total = 0;
    const std::size_t part_bytes = std::max<std::size_t>(1, limits.part_bytes);
    for (std::size_t i = lines->first_at(first); i < lines->size(); ++i) {
        const LineOpenings::Opening o = (*lines)[i];
        if (o.bracket == ']') {
            if (o.indent + 2 != indent) continue;
            close = o.at;
            break;
        }
        if (o.indent != indent) continue;
        if (parts.empty() || o.at - parts.back().start >= part_bytes) parts.push_back({o.at, 0, total});
        ++parts.back().count;
        ++total;
    }
    if (close == kNone || close - open < limits.min_bytes) return false;

    // The points are set aside before any is read: lines that only look like elements (a text of
    // brace lines) would claim far more memory than the one-thread reader ever takes before it
    // stops at the first bad one. Written points are longer than this.
    if (total == 0 || (close - first) / total < kMinPointBytes) return false;
    std::vector<telemetry::TelemetryPoint> points(total);
    std::atomic<bool> chained{true};
    tbb::parallel_for(std::size_t{0}, parts.size(), [&](std::size_t k) {
        const Part& part = parts[k];
        json::Reader p = list.branch(part.start);
        for (std::size_t j = 0; j < part.count; ++j) {
            if (!chained.load(std::memory_order_relaxed)) return;
            bool first_element = false;
            if ((j > 0 && p.next_element(first_element) != 1) || !read_stored_point(p, points[part.offset + j])) {
                chained = false;
                return;
            }
        }
        // The walk must reach the next part's first element, or the list's end, and nothing else.
        bool first_element = false;
        const int next = p.next_element(first_element);
        const bool ok =
            k + 1 < parts.size() ? next == 1 && p.position() == parts[k + 1].start : next == 0 && p.position() == close + 1;
        if (!ok) chained = false;
    });
    if (!chained) return false;
    out = std::move(points);
    r.skip_to(close + 1);
    return true;
}

}  // namespace corvanta::project
