#include "telemetry/importers/dji_srt_clock.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>

#include "core/log.h"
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

struct Bound {
    nanoseconds lo, hi;  // offsets from cue to UTC this date allows, [lo, hi)
};

Bound bound_of(const CueClock& b) {
    const nanoseconds d = *b.date - *b.cue;
    return b.date_has_fraction ? Bound{d - kFractionSlack, d + kFractionSlack} : Bound{d, d + kSecond};
}

// The offsets that the most dates allow, [from, to), and how many allow them; ties go to the
// lowest offset.
struct Agreement {
    nanoseconds from{}, to{};
    int depth = 0;
    [[nodiscard]] nanoseconds middle() const { return from + (to - from) / 2; }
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
            out.times[k] = *b.date + nanoseconds(kSecond.count() * static_cast<std::int64_t>(k - i) / n);
        i = end;
    }
}

// Blocks a second apart by their dates (the median step between neighbours is a second).
bool a_second_apart(const std::vector<CueClock>& blocks, std::size_t from, std::size_t to) {
    std::vector<nanoseconds> steps;
    for (std::size_t k = from + 1; k < to; ++k) steps.push_back(*blocks[k].date - *blocks[k - 1].date);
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
            const nanoseconds at = b.date->time_since_epoch() - (k - i) * kSecond;
            bounds.push_back(b.date_has_fraction ? Bound{at - kFractionSlack, at + kFractionSlack} : Bound{at, at + kSecond});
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

// A stretch of dates as steady as this (cue seconds) is a clock of its own, not a slip of one.
constexpr nanoseconds kSteadyStretch = std::chrono::seconds(10);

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
    // The offset most dates agree with; dates that agree nowhere anchor the cues at the first one.
    std::optional<nanoseconds> main;
    bool agree_nowhere = false;
    if (const auto agreement = best_agreement(bounds)) {
        main = agreement->middle();
        std::size_t with_main = 0;
        for (const std::size_t i : dated) with_main += std::chrono::abs(residual(blocks[i], *main)) <= kAgreement ? 1 : 0;
        agree_nowhere = dated.size() > 1 && with_main < 2;
        if (agree_nowhere) main = bounds[0].lo + (bounds[0].hi - bounds[0].lo) / 2;
    }

    // Stretches of steady dates, split where a date jumps from the one before it. A stretch that
    // holds for long enough and agrees within itself anchors its own frames where it stands; a
    // shorter one is a slip of the clock and moves no frame.
    struct Stretch {
        std::size_t first = 0, last = 0;  // indices into `dated`
        std::optional<nanoseconds> own;   // its own offset, when it anchors its frames
    };
    std::vector<Stretch> stretches;
    if (main) {
        for (std::size_t k = 0; k < dated.size(); ++k) {
            const bool jump =
                k > 0 && std::chrono::abs(residual(blocks[dated[k]], *main) - residual(blocks[dated[k - 1]], *main)) > kJump;
            if (k == 0 || jump)
                stretches.push_back({k, k, std::nullopt});
            else
                stretches.back().last = k;
        }
        for (Stretch& st : stretches) {
            const nanoseconds span = *blocks[dated[st.last]].cue - *blocks[dated[st.first]].cue;
            const std::vector<Bound> own(bounds.begin() + static_cast<std::ptrdiff_t>(st.first),
                                         bounds.begin() + static_cast<std::ptrdiff_t>(st.last + 1));
            const auto steady = best_agreement(own);
            const auto count = static_cast<int>(own.size());
            if (span >= kSteadyStretch && steady->depth >= 2 && steady->depth * 2 > count &&
                std::chrono::abs(steady->middle() - *main) > kJump)
                st.own = steady->middle();
        }
    }
    // Each block with a cue follows the stretch of the last date before it (or the first stretch).
    std::size_t at = 0;
    std::vector<nanoseconds> offsets(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].cue) continue;
        while (at + 1 < stretches.size() && dated[stretches[at + 1].first] <= i) ++at;
        offsets[i] = !main ? nanoseconds{} : stretches.empty() || !stretches[at].own ? *main : *stretches[at].own;
        out.times[i] = *blocks[i].cue + offsets[i];
    }
    out.start_known = main.has_value() || (with_cue == 0 && std::any_of(out.times.begin(), out.times.end(),
                                                                        [](const auto& t) { return t.has_value(); }));

    std::size_t agreeing = 0;
    for (const std::size_t i : dated) agreeing += std::chrono::abs(residual(blocks[i], offsets[i])) <= kAgreement ? 1 : 0;
    std::size_t anchored = 0;
    for (std::size_t k = 1; k < stretches.size(); ++k) {
        const Stretch& st = stretches[k];
        const CueClock& b = blocks[dated[st.first]];
        const bool own = st.own || stretches[k - 1].own;
        anchored += own ? 1 : 0;
        log::warn(kTarget, "Subtitle date jumps by {:+.1f} s at cue {} (block {}); {}",
                  std::chrono::duration<double>(residual(b, *main) - residual(blocks[dated[st.first - 1]], *main)).count(),
                  cue_text(*b.cue), dated[st.first] + 1,
                  own ? "the frames follow each steady stretch of dates" : "the frames keep their cue times");
    }
    const std::size_t jumps = stretches.empty() ? 0 : stretches.size() - 1;
    if (unreadable > 0)
        out.warnings.push_back(fmt::format("{} could not be read", plural(unreadable, "subtitle date", "subtitle dates")));
    if (backwards > 0)
        out.warnings.push_back(fmt::format("the subtitle cue times run backwards at {}", plural(backwards, "place", "places")));
    if (agree_nowhere)
        out.warnings.push_back(
            "the subtitle dates disagree with the cue times; the points follow the cue times from the first date");
    else if (main && agreeing * 2 < bounds.size())
        out.warnings.push_back("the subtitle dates disagree with the cue times; the points follow the cue times");
    else if (anchored > 0)
        out.warnings.push_back(fmt::format("the subtitle date jumps at {}; each steady stretch of dates places its own frames",
                                           plural(jumps, "place", "places")));
    else if (jumps > 0)
        out.warnings.push_back(
            fmt::format("the subtitle date jumps at {}; the points follow the cue times", plural(jumps, "place", "places")));
    return out;
}

}  // namespace corvanta::telemetry::dji_srt
