#pragma once
// Everything one dual-lens recording gives: calibration and camera facts, IMU rows and the
// frame-time table. Read from the recording's sidecar files or from the recording itself.
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/json/value.h"
#include "core/result.h"
#include "panoweld/calib/calibration.h"
#include "panoweld/insv/frame_times.h"
#include "panoweld/insv/imu_row.h"

namespace panoweld::insv {

namespace fs = std::filesystem;

struct Recording {
    calib::RecordingMeta meta;
    std::vector<ImuRow> imu;
    std::optional<FrameTimes> frame_times;
};

// What the camera telemetry reader gives of a parsed file.
struct InertialSample {
    double timestamp_ms = 0;
    std::optional<std::array<double, 3>> gyro;   // degrees per second
    std::optional<std::array<double, 3>> accel;  // m/s^2
};
struct ReaderSample {
    std::optional<corvanta::json::Value> metadata;     // the camera's metadata object
    std::vector<std::pair<double, double>> exposures;  // (frame timestamp s, exposure s)
};
struct ParsedRecording {
    std::vector<ReaderSample> samples;
    corvanta::Result<std::vector<InertialSample>> inertial = std::vector<InertialSample>{};
};

// The reader of camera telemetry formats: parses a whole open file (descriptor, size, path).
class RecordingReader {
public:
    virtual ~RecordingReader() = default;
    virtual corvanta::Result<ParsedRecording> parse(int fd, std::uint64_t size, const fs::path& path) const = 0;
};

// The built-in reader: the camera's own records at the end of the file (trailer.h).
const RecordingReader& default_reader();

corvanta::Result<Recording> load_recording(const fs::path& path);
corvanta::Result<Recording> load_recording(const fs::path& path, const RecordingReader& reader);

// The sidecar of a recording for an extension ("meta.json", "imu.csv").
fs::path sidecar_path(const fs::path& recording, std::string_view extension);

}  // namespace panoweld::insv
