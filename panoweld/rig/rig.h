#pragma once
// A loaded dual-lens recording: calibration, motion on a 2 ms grid with the levelling results,
// and the frame-time table. Built once, then shared read-only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/result.h"
#include "panoweld/calib/calibration.h"
#include "panoweld/geom/view.h"
#include "panoweld/insv/frame_times.h"
#include "panoweld/insv/imu_row.h"
#include "panoweld/lens/lens_model.h"
#include "panoweld/rig/stitch_params.h"

namespace panoweld::rig {

using geom::Mat3;
using geom::Vec3;

inline constexpr double kGridStep = 0.002;
inline constexpr std::size_t kMinImuRows = 1000;
// A span longer than this is a broken clock, not a recording: its grid would not fit in memory.
inline constexpr double kMaxImuSpan = 6.0 * 3600.0;

class Rig {
public:
    static corvanta::Result<Rig> load(const std::filesystem::path& path);
    static Rig build(calib::RecordingMeta meta, std::vector<insv::ImuRow> rows);

    // Columns: right, down, forward of the (levelled) view frame in rig axes.
    Mat3 orientation_at(double t, bool levelled) const;
    std::array<lens::RollingShutter, 2> rolling_shutter_at(double t) const;
    // arrangement: 0 separate images, any other value side by side (1: lens A on the left).
    StitchParams stitch_params(std::uint8_t arrangement, double lens_size, double t, bool levelled, const geom::View& view) const;
    // Mean turn rate about the down axis per step from video time 0, degrees/s.
    std::vector<double> sample_motion_series(double step) const;

    Vec3 up_at(double imu_t) const;
    Vec3 gyro_at(double imu_t) const;
    double yaw_fix_at(double imu_t) const;
    double imu_time(double video_t) const;
    // The calibration's sizes are positive and finite: the projection can be computed.
    bool calibration_usable() const { return calib::calibration_usable(meta); }

    calib::RecordingMeta meta;
    std::optional<Mat3> alignment;
    // A rig without motion until built from IMU rows.
    std::vector<std::array<float, 3>> up{{0.f, -1.f, 0.f}};
    std::vector<float> yaw_fix{0.f};
    std::vector<std::array<float, 3>> gyro{{0.f, 0.f, 0.f}};
    std::optional<insv::FrameTimes> frame_times;
    double t_start = 0;
    Vec3 forward{0, 0, 1};
    std::array<std::uint8_t, 2> readout_dir{0, 0};
    bool has_motion = false;

private:
    void cache_static_up();
    Vec3 static_up_{0, -1, 0};  // sum of `up`, normalised: the not-levelled up
};

}  // namespace panoweld::rig
