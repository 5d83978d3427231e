#include "telemetry/importers/dji_srt_clock.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>

#include "core/log.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::video::embedded_gps::dji_srt {

namespace {

using std::chrono::nanoseconds;
constexpr std::string_view kTarget = "corvanta::video::embedded_gps::dji_srt";
constexpr nanoseconds kSecond = std::chrono::seconds(1);
// A date written to the millisecond still lags or leads its frame by a little.
constexpr nanoseconds kFractionSlack = std::chrono::milliseconds(50);
// A date this far from where the cue clock puts it is no tick of the same clock.
constexpr nanoseconds kAgreement = std::chrono::milliseconds(1500);
constexpr nanoseconds kJump = std::chrono::seconds(2);

struct Bound {
    nanoseconds lo, hi;  // offsets from cue to UTC this date allows, [lo, hi)
};

Bound bound_of(const CueClock& b) {
    const nanoseconds d = *b.date - *b.cue;
    return b.date_has_fraction ? Bound{d - kFractionSlack, d + kFractionSlack} : Bound{d, d + kSecond};
}

// The middle of the offsets that the most dates allow; ties go to the lowest offset.
std::optional<nanoseconds> best_offset(const std::vector<Bound>& bounds) {
    if (bounds.empty()) return std::nullopt;
    std::vector<std::pair<nanoseconds, int>> edges;
    edges.reserve(bounds.size() * 2);
    for (const Bound& b : bounds) edges.emplace_back(b.lo, 1), edges.emplace_back(b.hi, -1);
    // An upper end is open: at one instant it closes before a new bound opens.
    std::sort(edges.begin(), edges.end());
    int depth = 0, best = 0;
    nanoseconds from{}, to{};
    for (std::size_t i = 0; i < edges.size();) {
        const nanoseconds at = edges[i].first;
        for (; i < edges.size() && edges[i].first == at; ++i) depth += edges[i].second;
        if (depth > best && i < edges.size()) best = depth, from = at, to = edges[i].first;
    }
    return from + (to - from) / 2;
}

// Where a block's date sits against the cue clock: 0 for a date naming the frame's own instant
// (a whole-second date is taken at the middle of its second).
nanoseconds residual(const CueClock& b, nanoseconds offset) {
    const nanoseconds r = *b.date - (*b.cue + offset);
    return b.date_has_fraction ? r : r + kSecond / 2;
}

std::string cue_text(UtcTime cue) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(cue.time_since_epoch()).count();
    return fmt::format("{:02}:{:02}:{:02},{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
}

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

// Blocks without a cue keep their dates; whole seconds are spread evenly over their run.
void dates_without_cues(const std::vector<CueClock>& blocks, CueTimes& out) {
    for (std::size_t i = 0; i < blocks.size();) {
        const CueClock& b = blocks[i];
        if (b.cue || !b.date || b.date_has_fraction) {
            if (!b.cue && b.date) out.times[i] = b.date;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < blocks.size() && !blocks[end].cue && blocks[end].date && !blocks[end].date_has_fraction &&
               *blocks[end].date == *b.date)
            ++end;
        const auto n = static_cast<std::int64_t>(end - i);
        for (std::size_t k = i; k < end; ++k)
            out.times[k] = *b.date + nanoseconds(kSecond.count() * static_cast<std::int64_t>(k - i) / n);
        i = end;
    }
}

}  // namespace

CueTimes cue_times(const std::vector<CueClock>& blocks) {
    CueTimes out;
    out.times.resize(blocks.size());
    dates_without_cues(blocks, out);

    std::vector<Bound> bounds;
    std::size_t unreadable = 0, backwards = 0, with_cue = 0;
    std::optional<UtcTime> previous_cue;
    for (const CueClock& b : blocks) {
        unreadable += b.date_unreadable ? 1 : 0;
        if (!b.cue) continue;
        ++with_cue;
        if (previous_cue && *b.cue < *previous_cue) ++backwards;
        previous_cue = b.cue;
        if (b.date) bounds.push_back(bound_of(b));
    }
    const std::optional<nanoseconds> offset = best_offset(bounds);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].cue) out.times[i] = offset ? *blocks[i].cue + *offset : *blocks[i].cue;
    out.start_known = offset.has_value() || (with_cue == 0 && std::any_of(out.times.begin(), out.times.end(),
                                                                          [](const auto& t) { return t.has_value(); }));

    std::size_t agreeing = 0, jumps = 0;
    if (offset) {
        std::optional<nanoseconds> last;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const CueClock& b = blocks[i];
            if (!b.cue || !b.date) continue;
            const nanoseconds r = residual(b, *offset);
            if (std::chrono::abs(r) <= kAgreement) ++agreeing;
            if (last && std::chrono::abs(r - *last) > kJump) {
                ++jumps;
                log::warn(kTarget, "Subtitle date jumps by {:+.1f} s at cue {} (block {}); the frames keep their cue times",
                          std::chrono::duration<double>(r - *last).count(), cue_text(*b.cue), i + 1);
            }
            last = r;
        }
    }
    if (unreadable > 0)
        out.warnings.push_back(fmt::format("{} could not be read", plural(unreadable, "subtitle date", "subtitle dates")));
    if (backwards > 0)
        out.warnings.push_back(fmt::format("the subtitle cue times run backwards at {}", plural(backwards, "place", "places")));
    if (offset && agreeing * 2 < bounds.size())
        out.warnings.push_back("the subtitle dates disagree with the cue times; the points follow the cue times");
    else if (jumps > 0)
        out.warnings.push_back(
            fmt::format("the subtitle date jumps at {}; the points follow the cue times", plural(jumps, "place", "places")));
    return out;
}

}  // namespace corvanta::video::embedded_gps::dji_srt
