/*
 * Looks for a small extra turn of lens B that makes both lenses' pictures match best where their
 * views overlap. refine_alignment builds one SeamCost for the frames, search asks it for the cost
 * of one candidate rotation after another, and accept decides whether the best one is worth using.
 * A cost is the mean over frames of the difference from stats_of; lower is better, and infinity
 * means something could not be compared. Grid rows run in parallel, each task writing only to its
 * own row.
 */
#include "panoweld/align/align.h"

#include <cmath>
#include <limits>
#include <tbb/parallel_for.h>

#include "panoweld/geom/view.h"
#include "panoweld/lens/lens_model.h"

namespace panoweld::align {

namespace {
// Degrees. Halving gives 0.2, 0.1, 0.05 and 0.025; halving is exact in binary, so the last equals
// kSmallestStep and five step sizes are tried.
constexpr double kFirstStep = 0.4;
constexpr double kSmallestStep = 0.025;
constexpr double kMargin = 1e-5;
constexpr double kMaxAngle = 2.0;
constexpr double kRequiredGain = 0.05;
constexpr double kDeviationFloor = 1e-9;
// Improving passes at one step: far more than the +-2 degree range can hold.
constexpr int kMaxPassesPerStep = 200;
constexpr double kInf = std::numeric_limits<double>::infinity();

double luma(const stitch::Colour& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

struct Row {
    std::vector<std::array<double, 2>> samples;
};

// The seam's measure over luma pairs gathered row by row, joined in row order so that the result
// does not depend on the thread count.
SeamStats stats_of(const std::vector<Row>& rows) {
    SeamStats st;
    double sa = 0, sb = 0;
    for (const auto& r : rows)
        for (const auto& s : r.samples) {
            sa += s[0];
            sb += s[1];
            ++st.samples;
        }
    if (st.samples == 0) {
        st.difference = kInf;
        return st;
    }
    const double n = static_cast<double>(st.samples);
    const double ma = sa / n, mb = sb / n;
    double va = 0, vb = 0;
    for (const auto& r : rows)
        for (const auto& s : r.samples) {
            va += (s[0] - ma) * (s[0] - ma);
            vb += (s[1] - mb) * (s[1] - mb);
        }
    // Each lens is reduced to zero mean and unit deviation, so a brightness or contrast offset
    // between them costs nothing: lumas 10, 20 against 110, 130 become -1, 1 on both sides and
    // differ by 0. The floor keeps a flat picture, whose deviation is 0, from dividing by zero.
    const double da = std::fmax(std::sqrt(va / n), kDeviationFloor), db = std::fmax(std::sqrt(vb / n), kDeviationFloor);
    double diff = 0;
    for (const auto& r : rows)
        for (const auto& s : r.samples) diff += std::fabs((s[0] - ma) / da - (s[1] - mb) / db);
    st.difference = diff / n;
    return st;
}

// A search turns lens B only: the grid's directions lens A sees and A's luma there are taken once,
// and each candidate projects a direction into lens B once for all frames. Gives the same numbers
// as measuring every frame with seam_stats.
class SeamCost {
public:
    SeamCost(const rig::Rig& rig, const std::vector<FramePair>& frames, const Vec3& forward) : frames_(frames) {
        if (frames.empty()) return;
        const double L = frames.front().first.width;
        auto lenses = lens::LensModel::from_calibration(rig.meta, false, L, 1);
        const lens::LensModel model_a = lenses[0].second;
        model_b_ = lenses[1].second;
        rows_.resize(kGridHeight);
        tbb::parallel_for(std::uint32_t{0}, kGridHeight, [&](std::uint32_t y) {
            auto& row = rows_[y];
            row.luma_a.resize(frames.size());
            for (std::uint32_t x = 0; x < kGridWidth; ++x) {
                const Vec3 d = geom::equirect_dir(x + 0.5, y + 0.5, kGridWidth, kGridHeight);
                if (!(geom::dot(forward, d) > 0)) continue;
                const auto pa = model_a.project(d);
                if (!pa) continue;
                // dirs and every luma_a[f] grow together, so index i means the same direction in
                // all of them; operator() pairs its samples by that index.
                row.dirs.push_back(d);
                for (std::size_t f = 0; f < frames.size(); ++f)
                    row.luma_a[f].push_back(luma(stitch::sample_bilinear(frames[f].second, pa->first, pa->second)));
            }
        });
    }

    double operator()(const Mat3& candidate) const {
        if (frames_.empty()) return kInf;
        lens::LensModel model_b = model_b_;
        // The candidate stands on the right, so it turns the direction first and rig_to_lens acts
        // on the result. The identity therefore gives the cost of the unrefined calibration.
        model_b.rig_to_lens = model_b.rig_to_lens * candidate;
        const std::size_t count = frames_.size();
        // By frame, then by grid row.
        std::vector<std::vector<Row>> samples(count, std::vector<Row>(rows_.size()));
        tbb::parallel_for(std::size_t{0}, rows_.size(), [&](std::size_t y) {
            const auto& row = rows_[y];
            for (std::size_t i = 0; i < row.dirs.size(); ++i) {
                const auto pb = model_b.project(row.dirs[i]);
                if (!pb) continue;
                for (std::size_t f = 0; f < count; ++f)
                    samples[f][y].samples.push_back(
                        {row.luma_a[f][i], luma(stitch::sample_bilinear(frames_[f].first, pb->first, pb->second))});
            }
        });
        double sum = 0;
        for (const auto& frame : samples) {
            const auto st = stats_of(frame);
            // One frame without samples makes the whole candidate infinite, so a rotation can't
            // win by dropping a frame from the mean.
            if (st.samples == 0) return kInf;
            sum += st.difference;
        }
        return sum / static_cast<double>(count);
    }

private:
    struct GridRow {
        std::vector<Vec3> dirs;
        std::vector<std::vector<double>> luma_a;  // by frame, one per direction
    };
    // Not a copy: the caller's frames must outlive this object.
    const std::vector<FramePair>& frames_;
    lens::LensModel model_b_;
    std::vector<GridRow> rows_;
};
}  // namespace

// On a column vector the z turn acts first, then y, then x.
Mat3 rotation_of(const std::array<double, 3>& a) {
    return geom::rot_x(a[0] * geom::kDegToRad) * geom::rot_y(a[1] * geom::kDegToRad) * geom::rot_z(a[2] * geom::kDegToRad);
}

SeamStats seam_stats(const stitch::LensView& a, const stitch::LensView& b, std::uint32_t gw, std::uint32_t gh,
                     const Vec3& forward) {
    std::vector<Row> rows(gh);
    tbb::parallel_for(std::uint32_t{0}, gh, [&](std::uint32_t y) {
        auto& out = rows[y].samples;
        for (std::uint32_t x = 0; x < gw; ++x) {
            const Vec3 d = geom::equirect_dir(x + 0.5, y + 0.5, gw, gh);
            if (!(geom::dot(forward, d) > 0)) continue;
            const auto pa = a.model.project(d);
            if (!pa) continue;
            const auto pb = b.model.project(d);
            if (!pb) continue;
            out.push_back({luma(stitch::sample_bilinear(a.image, pa->first, pa->second)),
                           luma(stitch::sample_bilinear(b.image, pb->first, pb->second))});
        }
    });
    return stats_of(rows);
}

double alignment_cost(const rig::Rig& rig, const std::vector<FramePair>& frames, const Vec3& forward, const Mat3& candidate) {
    return SeamCost(rig, frames, forward)(candidate);
}

// The search doesn't bound its angles, so the limit is applied to the final result, which is
// dropped rather than clamped. With a cost of 0.40 before, the gain must reach 0.02: 0.37 passes,
// 0.39 does not. An infinite starting cost leaves no baseline to compare with.
bool accept(double cost_before, double best, const std::array<double, 3>& angles) {
    if (!std::isfinite(cost_before)) return false;
    for (double a : angles)
        if (!(std::fabs(a) <= kMaxAngle)) return false;
    return !(cost_before - best < kRequiredGain * cost_before);
}

// Coordinate descent: a pass tries minus and plus one step on each axis, and the step is halved
// once a pass finds nothing better. If nothing ever improves, that is 31 evaluations, one for the
// identity and six at each of five steps. An empty result means either cancelled or not accepted.
std::optional<AlignmentRefinement> search(const CostFn& cost, const std::function<bool()>& cancelled) {
    auto stop = [&] { return cancelled && cancelled(); };
    const double before = cost(Mat3::identity());
    double best = before;
    std::array<double, 3> angles{0, 0, 0};
    int passes_at_step = 0;
    for (double step = kFirstStep; step >= kSmallestStep;) {
        bool improved = false;
        for (std::size_t axis = 0; axis < 3; ++axis)
            for (double sign : {-1.0, 1.0}) {
                if (stop()) return std::nullopt;
                auto candidate = angles;
                candidate[axis] += sign * step;
                const double c = cost(rotation_of(candidate));
                // A gain is taken at once, so the next trial starts from the new angles. The
                // margin keeps rounding noise from counting as progress and repeating passes.
                if (c < best - kMargin) {
                    angles = candidate;
                    best = c;
                    improved = true;
                }
            }
        if (!improved || ++passes_at_step >= kMaxPassesPerStep) {
            step /= 2;
            passes_at_step = 0;
        }
    }
    if (!accept(before, best, angles)) return std::nullopt;
    return AlignmentRefinement{rotation_of(angles), angles, before, best};
}

std::optional<AlignmentRefinement> refine_alignment(const rig::Rig& rig, const std::vector<FramePair>& frames,
                                                    const Vec3& forward, const std::function<bool()>& cancelled) {
    if (frames.empty()) return std::nullopt;
    const SeamCost cost(rig, frames, forward);
    // The lambda refers to cost instead of copying it, with its tables, into the std::function.
    return search([&](const Mat3& c) { return cost(c); }, cancelled);
}

}  // namespace panoweld::align
