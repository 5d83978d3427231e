#pragma once
// Recorded laps placed on the track's time axis, and the lap state at any time: current lap and
// sector, previous, best and optimal lap times, per-sector progress.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

struct TelemetryTrack;

struct LapProfileLap {
    std::vector<double> sector_times;
    double lap_time = 0.0;
    double start = 0.0;            // track seconds of the lap's first sample
    double end = 0.0;              // track seconds of the next lap's first sample
    std::uint16_t lap_number = 0;  // 0 when the record had none
    bool complete = false;

    // Complete and numbered: only such laps count for bests and lap lists.
    [[nodiscard]] bool valid() const noexcept { return complete && lap_number != 0; }
};

struct SectorProgress {
    bool completed = false;
    double sector_time = 0.0;
    // Completed: sector time minus the best of this sector (0 without one). Otherwise the lap's
    // cumulative recorded time up to the end of this sector.
    double delta_or_elapsed = 0.0;
};

struct CompletedLap {
    std::uint16_t lap_number = 0;
    double lap_time = 0.0;
    bool operator==(const CompletedLap&) const = default;
};

struct LapState {
    std::optional<std::size_t> current_sector;
    std::optional<double> previous_lap_time;
    std::optional<double> best_lap_time;
    std::optional<double> optimal_lap_time;
    std::optional<double> sector_delta;
    std::vector<SectorProgress> sectors;                           // max_sectors entries
    std::vector<std::optional<double>> best_sector_times;          // max_sectors entries
    std::vector<std::optional<double>> previous_lap_sector_times;  // max_sectors entries
    std::vector<CompletedLap> completed_laps;
    double elapsed_in_lap = 0.0;
    std::optional<std::uint16_t> lap_number;
    std::optional<std::uint16_t> best_lap_number;
    std::uint16_t valid_lap_count = 0;
};

class LapProfile {
public:
    // Empty for a track without recorded laps, lap numbers in its samples or start time.
    [[nodiscard]] static LapProfile build(const TelemetryTrack& track);
    // A profile from laps already placed on the time axis (sorted here, bests computed here).
    [[nodiscard]] static LapProfile from_laps(std::vector<LapProfileLap> laps, std::optional<UtcTime> start_time);

    // Appends, for every sector index in [first, end), the smallest time above 0 among the valid
    // laps that have one (the earlier lap on ties), or nothing when none has.
    static void best_sector_times_into(std::span<const LapProfileLap> laps, std::size_t first, std::size_t end,
                                       std::vector<std::optional<double>>& out);
    [[nodiscard]] static std::vector<std::optional<double>> compute_best_sector_times(std::span<const LapProfileLap> laps,
                                                                                      std::size_t first, std::size_t end);

    [[nodiscard]] const std::vector<LapProfileLap>& laps() const noexcept { return laps_; }  // sorted by start
    [[nodiscard]] std::optional<std::size_t> best_lap_index() const noexcept { return best_lap_index_; }
    [[nodiscard]] const std::vector<std::optional<double>>& best_sector_times() const noexcept { return best_sector_times_; }
    [[nodiscard]] std::size_t max_sectors() const noexcept { return max_sectors_; }
    [[nodiscard]] std::optional<UtcTime> start_time() const noexcept { return start_time_; }
    [[nodiscard]] bool empty() const noexcept { return laps_.empty(); }

    // The lap state at a track time (seconds since start_time); absent when no lap runs then.
    [[nodiscard]] std::optional<LapState> state_at(double track_seconds) const;
    // As state_at, filling the caller's state so that its lists reuse their storage; returns
    // false (and leaves out unspecified) when no lap runs.
    bool state_into(double track_seconds, LapState& out) const;

private:
    std::vector<LapProfileLap> laps_;
    std::optional<std::size_t> best_lap_index_;
    std::vector<std::optional<double>> best_sector_times_;
    std::size_t max_sectors_ = 0;
    std::optional<UtcTime> start_time_;

    // Built with the laps: valid laps in sorted order, and per lap the number of valid laps before it.
    std::vector<CompletedLap> valid_laps_;
    std::vector<std::size_t> valid_lap_index_;  // index into laps_ of each valid lap
    std::vector<std::size_t> valid_before_;
    std::vector<double> max_end_until_;  // running maximum of the lap ends
    // Per valid-lap prefix length k: the index into valid_laps_ of the fastest finite time
    // among the first k valid laps, or npos.
    std::vector<std::size_t> fastest_in_prefix_;

    void index_laps();
    [[nodiscard]] std::optional<std::size_t> lap_at(double x) const noexcept;
};

}  // namespace corvanta::telemetry
