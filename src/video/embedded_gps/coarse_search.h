#pragma once
// The second stage: where along the ride a clip's speed could lie, from both curves on a 1 Hz grid
// (smoothed alike, only the seconds both measured counted) compared by value at every lag at once
// by FFT; the best few valleys of that difference are read again by the refinement and weighed by
// the label's rules against the places apart and the clip run backwards.
#include <cstddef>
#include <fftw3.h>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "video/embedded_gps/label.h"
#include "video/embedded_gps/refinement.h"

namespace corvanta::video::embedded_gps::cross_correlation {

inline constexpr std::string_view k_log = "corvanta::video::embedded_gps::cross_correlation";
// Seconds by which two GPS clocks may disagree, resampling included.
inline constexpr std::ptrdiff_t kClockAgreement = 2;
// Places read again on the recorded samples.
inline constexpr std::size_t kCandidates = 5;
// Samples of the 1 Hz grid a recording needs.
inline constexpr std::size_t kMinSamples = 10;
// Squared speed difference (m/s) two GPS recordings of one ride keep at best.
inline constexpr double kNoiseFloor = 0.005;
// How sure a match can be is also bounded by its own difference against this, (m/s)^2: two
// recordings of one ride differ by a few hundredths once the camera's scale and drift are allowed,
// so a match a tenth off scores 5 at most, however much it stands out from the other places.
inline constexpr double kSureError = 0.5;
// The highest confidence a match can read: the surest error over the noise floor.
inline constexpr double kSurestMatch = kSureError / kNoiseFloor;

struct FftwFree {
    void operator()(fftw_complex* p) const noexcept { fftw_free(p); }
};
using ComplexBuffer = std::unique_ptr<fftw_complex[], FftwFree>;
struct PlanDestroy {
    void operator()(fftw_plan_s* p) const noexcept;
};
using Plan = std::unique_ptr<fftw_plan_s, PlanDestroy>;

// Per lag m (mod n), over the seconds both curves measured (q of the ride, q + m of the clip):
// the sums of the clip's squares, the ride's squares, their products and how many seconds, by FFT.
class LagSums {
public:
    // The ride's curve and what it measured, transformed once for every lag of one search.
    LagSums(const std::vector<double>& b, const std::vector<double>& measured, std::size_t n);

    struct Sums {
        std::vector<double> vv, bb, vb, count;
    };
    [[nodiscard]] Sums of(const std::vector<double>& v, const std::vector<double>& measured);

private:
    ComplexBuffer transform(const std::vector<double>& real);
    std::vector<double> correlate(const ComplexBuffer& a, const ComplexBuffer& b);

    std::size_t n_;
    ComplexBuffer scratch_, spectrum_, b_, bb_, mb_;
    Plan forward_, inverse_;
};

// Up to `count` lags of least difference, each at least `guard` lags from those taken before it:
// the places where the clip could be, one per valley of the difference curve (`msd` over lags
// from `first` on).
[[nodiscard]] std::vector<std::ptrdiff_t> candidate_lags(const std::vector<double>& msd, std::ptrdiff_t first,
                                                         std::ptrdiff_t guard, std::size_t count);

// One search of a clip's speed curve `vp` along the bike's `bp` (read again through `reader`):
// the lags to search (where the clocks put the clip when both are on UTC, within
// `max_lag_seconds`; otherwise the whole ride), the best few valleys of the 1 Hz difference, each
// refined on the recorded samples, the one taken and how it stands against the best place apart
// from it and the clip run backwards. With `place` (a lag as on the series' grid) the search judges
// that place: it is read with the others and taken, whatever its error. None when either curve is
// too short.
[[nodiscard]] std::optional<Search> search(const FineReader& reader, const std::vector<SpeedPair>& vp,
                                           const std::vector<SpeedPair>& bp, bool utc, double max_lag_seconds,
                                           std::optional<double> place = std::nullopt);

}  // namespace corvanta::video::embedded_gps::cross_correlation
