#include "compositor/segment_overlay/state.h"

#include <algorithm>

namespace corvanta::compositor::segment_overlay::state {

PrGhost constant_pace_ghost(std::uint32_t time, float distance) {
    const auto t = static_cast<float>(time);
    return {"PR", {{0.0f, 0.0f}, {t, distance}}, t, distance};
}

SegmentResult build_segment_result(std::uint32_t elapsed_time, std::optional<std::uint32_t> previous_pr_time,
                                   bool is_kom, bool is_pr, std::optional<SegmentResultSummary> summary) {
    SegmentResult r;
    r.summary = std::move(summary);
    r.elapsed_time = elapsed_time;
    r.previous_pr_time = previous_pr_time;
    if (previous_pr_time)
        r.delta_seconds = static_cast<std::int64_t>(elapsed_time) - static_cast<std::int64_t>(*previous_pr_time);
    r.is_kom = is_kom;
    r.is_pr = is_pr;
    return r;
}

void SegmentOverlayState::start_segment(SegmentStartInfo info, double t) {
    const auto index = info.index;
    if (std::any_of(active.begin(), active.end(), [&](const ActiveSegment& a) { return a.info.index == index; })) return;
    active.push_back({std::move(info), t});
    banners.push_back({index, BannerEntry::Phase::Banner, t, t});
}

void SegmentOverlayState::finish_segment(std::size_t index, double t, SegmentResult result) {
    const auto it = std::find_if(active.begin(), active.end(), [&](const ActiveSegment& a) { return a.info.index == index; });
    if (it == active.end()) return;
    active.erase(it);
    finished.push_back({index, std::move(result), FinishedSegment::Phase::ShowingResult, t});
    for (auto& b : banners)
        if (b.index == index && b.phase == BannerEntry::Phase::Banner) {
            b.phase = BannerEntry::Phase::Closing;
            b.changed_at = t;
        }
}

void SegmentOverlayState::clear() {
    active.clear();
    finished.clear();
    banners.clear();
}

void SegmentOverlayState::prune_banners(double t, float banner_duration) {
    std::erase_if(banners, [&](const BannerEntry& b) {
        if (b.phase == BannerEntry::Phase::Banner) return !(t - b.started_at < banner_duration);
        return !(t - b.changed_at < 0.5);
    });
}

}  // namespace corvanta::compositor::segment_overlay::state
