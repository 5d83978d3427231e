#include "telemetry/importers/dji_srt_clock.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <limits>

#include "core/log.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::telemetry::dji_srt {

namespace {

using std::chrono::nanoseconds;
constexpr std::string_view kTarget = "corvanta::video::embedded_gps::dji_srt";
constexpr nanoseconds kSecond = std::chrono::seconds(1);
// A date written to the millisecond still lags or leads its frame by a little.
constexpr nanoseconds kFractionSlack = std::chrono::milliseconds(50);
// A date this far from where the cue clock puts it is no tick of the same clock.
constexpr nanoseconds kAgreement = std::chrono::milliseconds(1500);
constexpr nanoseconds kJump = std::chrono::seconds(2);
// A jump of the date is where the drone's record skipped: the positions on its two sides are
// seconds or minutes apart though their frames are not.
constexpr std::string_view kAcrossJumps = "; no speed, distance or grade is derived across a jump";

// The clock's sums and differences are taken in 128 bits, and what it keeps of them saturates:
// the cues and dates of a hostile file may lie further apart than 64 bits of nanoseconds hold.
using Wide = __int128;
Wide wide(nanoseconds n) { return n.count(); }
Wide wide(UtcTime t) { return t.time_since_epoch().count(); }
Wide magnitude(Wide v) { return v < 0 ? -v : v; }
nanoseconds saturated(Wide v) {
    const Wide lo = std::numeric_limits<nanoseconds::rep>::min(), hi = std::numeric_limits<nanoseconds::rep>::max();
    return nanoseconds(static_cast<nanoseconds::rep>(v < lo ? lo : v > hi ? hi : v));
}
// Halfway between two instants, which lies between them whatever their distance.
nanoseconds halfway(nanoseconds from, nanoseconds to) { return saturated(wide(from) + (wide(to) - wide(from)) / 2); }
double seconds_of(Wide v) { return static_cast<double>(v) / 1e9; }

struct Bound {
    nanoseconds lo, hi;  // offsets from cue to UTC this date allows, [lo, hi)
};

Bound bound_of(const CueClock& b) {
    const Wide d = wide(*b.date) - wide(*b.cue);
    return b.date_has_fraction ? Bound{saturated(d - wide(kFractionSlack)), saturated(d + wide(kFractionSlack))}
                               : Bound{saturated(d), saturated(d + wide(kSecond))};
}

// The offsets that the most dates allow, [from, to), and how many allow them; ties go to the
// lowest offset.
struct Agreement {
    nanoseconds from{}, to{};
    int depth = 0;
    [[nodiscard]] nanoseconds middle() const { return halfway(from, to); }
};
std::optional<Agreement> best_agreement(const std::vector<Bound>& bounds) {
    if (bounds.empty()) return std::nullopt;
    std::vector<std::pair<nanoseconds, int>> edges;
    edges.reserve(bounds.size() * 2);
    for (const Bound& b : bounds) edges.emplace_back(b.lo, 1), edges.emplace_back(b.hi, -1);
    // An upper end is open: at one instant it closes before a new bound opens.
    std::sort(edges.begin(), edges.end());
    int depth = 0;
    Agreement best;
    for (std::size_t i = 0; i < edges.size();) {
        const nanoseconds at = edges[i].first;
        for (; i < edges.size() && edges[i].first == at; ++i) depth += edges[i].second;
        if (depth > best.depth && i < edges.size()) best = {at, edges[i].first, depth};
    }
    return best;
}

// Where a block's date sits against the cue clock: 0 for a date naming the frame's own instant
// (a whole-second date is taken at the middle of its second).
Wide residual(const CueClock& b, nanoseconds offset) {
    const Wide r = wide(*b.date) - (wide(*b.cue) + wide(offset));
    return b.date_has_fraction ? r : r + wide(kSecond / 2);
}

std::string cue_text(UtcTime cue) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(cue.time_since_epoch()).count();
    return fmt::format("{:02}:{:02}:{:02},{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
}

// Consecutive blocks without a cue that share a whole-second date are spread evenly over it.
void spread_equal_seconds(const std::vector<CueClock>& blocks, std::size_t from, std::size_t to, CueTimes& out) {
    for (std::size_t i = from; i < to;) {
        const CueClock& b = blocks[i];
        if (b.date_has_fraction) {
            out.times[i] = b.date;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < to && !blocks[end].date_has_fraction && *blocks[end].date == *b.date) ++end;
        const auto n = static_cast<std::int64_t>(end - i);
        for (std::size_t k = i; k < end; ++k)
            out.times[k] = UtcTime(saturated(wide(*b.date) + wide(kSecond) * static_cast<Wide>(k - i) / n));
        i = end;
    }
}

// Blocks a second apart by their dates (the median step between neighbours is a second).
bool a_second_apart(const std::vector<CueClock>& blocks, std::size_t from, std::size_t to) {
    std::vector<nanoseconds> steps;
    for (std::size_t k = from + 1; k < to; ++k) steps.push_back(saturated(wide(*blocks[k].date) - wide(*blocks[k - 1].date)));
    if (steps.size() < 2) return false;
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle >= kSecond * 3 / 4 && *middle <= kSecond * 5 / 4;
}

// Blocks a second apart are a steady clock of their own, anchored by the dates as the cues are:
// each block takes the second its neighbours' dates agree on, so a date a second late beside a
// second skipped moves back to its own second, a dropped block moves none of the others, and a
// date that agrees stays as written.
constexpr std::ptrdiff_t kNeighbours = 5;
void steady_seconds(const std::vector<CueClock>& blocks, std::size_t from, std::size_t to, CueTimes& out) {
    const auto first = static_cast<std::ptrdiff_t>(from), end = static_cast<std::ptrdiff_t>(to);
    for (std::ptrdiff_t i = first; i < end; ++i) {
        const std::ptrdiff_t lo = std::max(first, i - kNeighbours), hi = std::min(end, i + kNeighbours + 1);
        std::vector<Bound> bounds;
        for (std::ptrdiff_t k = lo; k < hi; ++k) {
            const CueClock& b = blocks[static_cast<std::size_t>(k)];
            // The instant block i has by block k's date.
            const Wide at = wide(*b.date) - static_cast<Wide>(k - i) * wide(kSecond);
            bounds.push_back(b.date_has_fraction
                                 ? Bound{saturated(at - wide(kFractionSlack)), saturated(at + wide(kFractionSlack))}
                                 : Bound{saturated(at), saturated(at + wide(kSecond))});
        }
        const CueClock& own = blocks[static_cast<std::size_t>(i)];
        const Bound& mine = bounds[static_cast<std::size_t>(i - lo)];
        const auto agreed = best_agreement(bounds);
        if (agreed->depth * 2 <= hi - lo || (mine.lo <= agreed->from && agreed->from < mine.hi)) {
            out.times[static_cast<std::size_t>(i)] = own.date;
            continue;
        }
        out.times[static_cast<std::size_t>(i)] = UtcTime(own.date_has_fraction ? agreed->middle() : agreed->from);
    }
}

// Blocks without a cue keep their dates, a second apart where their dates run a second apart;
// several to a whole-second date are spread over it.
void dates_without_cues(const std::vector<CueClock>& blocks, CueTimes& out) {
    for (std::size_t i = 0; i < blocks.size();) {
        if (blocks[i].cue || !blocks[i].date) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < blocks.size() && !blocks[end].cue && blocks[end].date) ++end;
        if (a_second_apart(blocks, i, end))
            steady_seconds(blocks, i, end, out);
        else
            spread_equal_seconds(blocks, i, end, out);
        i = end;
    }
}

}  // namespace

CueTimes cue_times(const std::vector<CueClock>& blocks) {
    CueTimes out;
    out.times.resize(blocks.size());
    dates_without_cues(blocks, out);

    std::vector<std::size_t> dated;  // blocks with a cue and a date, in block order
    std::vector<Bound> bounds;
    std::size_t unreadable = 0, backwards = 0, with_cue = 0;
    std::optional<UtcTime> previous_cue;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const CueClock& b = blocks[i];
        unreadable += b.date_unreadable ? 1 : 0;
        if (!b.cue) continue;
        ++with_cue;
        if (previous_cue && *b.cue < *previous_cue) ++backwards;
        previous_cue = b.cue;
        if (b.date) dated.push_back(i), bounds.push_back(bound_of(b));
    }
    // Stretches of steady dates, split where a date jumps from the one before it (how far a date
    // sits from its cue does not depend on the anchor).
    struct Stretch {
        std::size_t first = 0, last = 0;  // indices into `dated`
        nanoseconds offset{};             // the one its own dates agree on
    };
    std::vector<Stretch> stretches;
    for (std::size_t k = 0; k < dated.size(); ++k) {
        const bool jump = k > 0 && magnitude(residual(blocks[dated[k]], nanoseconds{}) -
                                             residual(blocks[dated[k - 1]], nanoseconds{})) > wide(kJump);
        if (k == 0 || jump)
            stretches.push_back({k, k, {}});
        else
            stretches.back().last = k;
    }
    const auto agreeing_with = [&](nanoseconds offset) {
        std::size_t n = 0;
        for (const std::size_t i : dated) n += magnitude(residual(blocks[i], offset)) <= wide(kAgreement) ? 1 : 0;
        return n;
    };
    const auto span_of = [&](const Stretch& st) {
        return wide(*blocks[dated[st.last]].cue) - wide(*blocks[dated[st.first]].cue);
    };
    // A video has no gaps: the cues are its clock, anchored once, to the stretch of dates most
    // frames agree with (a tie: the longest, then the earliest). Its offset is then pinned by every
    // date that agrees with it, so that the seconds' tick-overs of the whole file bound it.
    std::optional<nanoseconds> main;
    bool agree_nowhere = false;
    if (!stretches.empty()) {
        std::optional<std::size_t> best;
        std::size_t best_count = 0;
        for (std::size_t k = 0; k < stretches.size(); ++k) {
            Stretch& st = stretches[k];
            const std::vector<Bound> own(bounds.begin() + static_cast<std::ptrdiff_t>(st.first),
                                         bounds.begin() + static_cast<std::ptrdiff_t>(st.last + 1));
            st.offset = best_agreement(own)->middle();
            const std::size_t count = agreeing_with(st.offset);
            if (!best || count > best_count || (count == best_count && span_of(st) > span_of(stretches[*best])))
                best = k, best_count = count;
        }
        std::vector<Bound> agreeing;
        for (std::size_t k = 0; k < dated.size(); ++k)
            if (magnitude(residual(blocks[dated[k]], stretches[*best].offset)) <= wide(kAgreement)) agreeing.push_back(bounds[k]);
        main = best_agreement(agreeing)->middle();
        // Dates that agree nowhere anchor the cues at the first one.
        agree_nowhere = dated.size() > 1 && best_count < 2;
        if (agree_nowhere) main = halfway(bounds[0].lo, bounds[0].hi);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].cue) {
            // A cue and an anchor so far out that their sum leaves the clock's range keep the cue.
            const nanoseconds off = main.value_or(nanoseconds{});
            long long sum = 0;
            const bool overflows = __builtin_add_overflow(blocks[i].cue->time_since_epoch().count(), off.count(), &sum);
            out.times[i] = overflows ? *blocks[i].cue : *blocks[i].cue + off;
        }
    out.start_known = main.has_value() || (with_cue == 0 && std::any_of(out.times.begin(), out.times.end(),
                                                                        [](const auto& t) { return t.has_value(); }));

    // The dates the frames do not follow, and the farthest of them from its frame.
    std::size_t disagreeing = 0;
    Wide farthest = 0;
    if (main)
        for (const std::size_t i : dated)
            if (const Wide r = magnitude(residual(blocks[i], *main)); r > wide(kAgreement))
                ++disagreeing, farthest = std::max(farthest, r);
    for (std::size_t k = 1; k < stretches.size(); ++k) {
        const CueClock& b = blocks[dated[stretches[k].first]];
        log::warn(kTarget, "Subtitle date jumps by {:+.1f} s at cue {} (block {}); the frames keep their cue times",
                  seconds_of(residual(b, *main) - residual(blocks[dated[stretches[k].first - 1]], *main)), cue_text(*b.cue),
                  dated[stretches[k].first] + 1);
    }
    const std::size_t jumps = stretches.empty() ? 0 : stretches.size() - 1;
    // Dates that agree nowhere tell of no skip in the record, only of their own clock.
    if (!agree_nowhere)
        for (std::size_t k = 1; k < stretches.size(); ++k) out.jumps.push_back(dated[stretches[k].first]);
    if (unreadable > 0)
        out.warnings.push_back(fmt::format("{} could not be read", text::counted(unreadable, "subtitle date", "subtitle dates")));
    if (backwards > 0)
        out.warnings.push_back(fmt::format("the subtitle cue times run backwards at {}", text::counted(backwards, "place", "places")));
    const std::string disagree =
        fmt::format("{} of {} {} with the cue times by {}{:.1f} s; the points follow the cue times", disagreeing,
                    text::counted(dated.size(), "subtitle date", "subtitle dates"), disagreeing == 1 ? "disagrees" : "disagree",
                    disagreeing == 1 ? "" : "up to ", seconds_of(farthest));
    if (agree_nowhere)
        out.warnings.push_back(
            "the subtitle dates disagree with the cue times; the points follow the cue times from the first date");
    else if (jumps > 0 && disagreeing > 0)
        out.warnings.push_back(
            fmt::format("the subtitle date jumps at {}: {}{}", text::counted(jumps, "place", "places"), disagree, kAcrossJumps));
    else if (jumps > 0)
        out.warnings.push_back(fmt::format("the subtitle date jumps at {}; the points follow the cue times{}",
                                           text::counted(jumps, "place", "places"), kAcrossJumps));
    else if (disagreeing > 0)
        out.warnings.push_back(disagree);
    return out;
}

}  // namespace corvanta::telemetry::dji_srt
