#pragma once
// Mean of the finite elevations met when walking a distance series from its start, skipping
// entries whose distance is below a and stopping at the first entry whose distance is above b.
//
// A cumulative distance can drop where a first recorded distance replaces a total integrated
// from speed, so the series splits into a few non-decreasing runs. Inside a run the window is one
// contiguous stretch found by binary search, so a window costs O(runs * log n), not a walk.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvanta::telemetry {

class ElevationWindowIndex {
public:
    // Entry needs double members distance_m and elevation_m (NaN when absent).
    template <typename Entry>
    void build(std::span<const Entry> entries) {
        const std::size_t n = entries.size();
        size_ = n;
        run_starts_.clear();
        prefix_max_.assign(n, 0.0);
        prefix_sum_.assign(n + 1, 0.0L);
        prefix_count_.assign(n + 1, 0);
        double running_max = -INFINITY;
        for (std::size_t i = 0; i < n; ++i) {
            const auto& e = entries[i];
            if (i == 0 || !(e.distance_m >= entries[i - 1].distance_m)) run_starts_.push_back(i);
            running_max = std::fmax(running_max, e.distance_m);
            prefix_max_[i] = running_max;
            const bool finite = std::isfinite(e.elevation_m);
            prefix_sum_[i + 1] = prefix_sum_[i] + (finite ? static_cast<long double>(e.elevation_m) : 0.0L);
            prefix_count_[i + 1] = prefix_count_[i] + (finite ? 1U : 0U);
        }
        // One non-decreasing run: the running maximum is the distance itself, searched in place.
        if (run_starts_.size() <= 1) std::vector<double>().swap(prefix_max_);
        // Every elevation present: the count before entry i is i.
        if (prefix_count_.back() == n) std::vector<std::uint32_t>().swap(prefix_count_);
    }

    // entries must be the span the index was built from.
    template <typename Entry>
    [[nodiscard]] std::optional<double> mean(std::span<const Entry> entries, double a, double b) const noexcept {
        const std::size_t n = entries.size();
        if (n != size_) return std::nullopt;
        // The walk stops at the first entry above b: the first index whose running maximum exceeds b.
        const auto stop =
            prefix_max_.empty()
                ? static_cast<std::size_t>(std::upper_bound(entries.begin(), entries.end(), b,
                                                            [](double v, const Entry& e) { return v < e.distance_m; }) -
                                           entries.begin())
                : static_cast<std::size_t>(std::upper_bound(prefix_max_.begin(), prefix_max_.end(), b) - prefix_max_.begin());
        // Short windows (the usual case) are summed entry by entry in walk order, exactly as the
        // walk would; long ones, such as a long stop at one distance, use the prefix sums.
        constexpr std::size_t direct_limit = 64;
        double direct_sum = 0.0;
        std::uint32_t direct_count = 0;
        long double prefix_sum = 0.0L;
        std::uint32_t count = 0;
        std::size_t met = 0;
        for (std::size_t r = 0; r < run_starts_.size() && run_starts_[r] < stop; ++r) {
            const std::size_t first = run_starts_[r];
            const std::size_t last = std::min(r + 1 < run_starts_.size() ? run_starts_[r + 1] : n, stop);
            const auto from = std::lower_bound(entries.begin() + static_cast<std::ptrdiff_t>(first),
                                               entries.begin() + static_cast<std::ptrdiff_t>(last), a,
                                               [](const Entry& e, double v) { return e.distance_m < v; });
            const auto lo = static_cast<std::size_t>(from - entries.begin());
            met += last - lo;
            prefix_sum += prefix_sum_[last] - prefix_sum_[lo];
            count += prefix_count_.empty() ? static_cast<std::uint32_t>(last - lo) : prefix_count_[last] - prefix_count_[lo];
            if (met <= direct_limit) {
                for (std::size_t i = lo; i < last; ++i) {
                    if (std::isfinite(entries[i].elevation_m)) {
                        direct_sum += entries[i].elevation_m;
                        ++direct_count;
                    }
                }
            }
        }
        if (count == 0) return std::nullopt;
        if (met <= direct_limit) return direct_sum / static_cast<double>(direct_count);
        return static_cast<double>(prefix_sum / static_cast<long double>(count));
    }

private:
    std::vector<std::size_t> run_starts_;  // first entry of each non-decreasing run
    std::size_t size_ = 0;                 // entries the index was built from
    std::vector<double> prefix_max_;       // running maximum of the distance; empty for one run
    std::vector<long double> prefix_sum_;  // sum of the finite elevations before entry i
    std::vector<std::uint32_t> prefix_count_;  // finite elevations before entry i; empty when all are
};

}  // namespace corvanta::telemetry
