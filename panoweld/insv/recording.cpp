/*
 * Loads a recording's calibration, IMU rows and frame times by one of two routes. If a meta.json
 * sidecar exists, the calibration comes from it, and a fault in it fails the load instead of
 * falling back on the recording. Otherwise a single parse by the RecordingReader supplies
 * everything. IMU rows are optional on both routes, while frame times are filled only on the
 * second.
 */
#include "panoweld/insv/recording.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/json/value.h"
#include "core/log.h"
#include "panoweld/insv/file_read.h"
#include "panoweld/insv/trailer.h"

namespace panoweld::insv {

using corvanta::fail;
using corvanta::Result;

namespace {
constexpr std::string_view kTarget = "panoweld::insv";
constexpr std::size_t kMetaCap = 16u << 20;
constexpr const char* kReaderPrefix = "insv reader: ";

class TrailerReader final : public RecordingReader {
public:
    Result<ParsedRecording> parse(int fd, std::uint64_t size, const fs::path&) const override {
        return trailer::read_trailer(fd, size);
    }
};

// A lookup that fails counts as an absent file, since the error code is dropped.
bool exists_file(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

std::vector<ImuRow> rows_from_inertial(const std::vector<InertialSample>& samples) {
    std::vector<ImuRow> rows;
    rows.reserve(samples.size());
    // A row needs both sensors, so samples with only one are left out. Milliseconds become
    // seconds: 1500 gives 1.5.
    for (const auto& s : samples)
        if (s.gyro && s.accel) rows.push_back(ImuRow{s.timestamp_ms / 1000.0, *s.gyro, *s.accel});
    return rows;
}

// Owns the descriptor: the reader only borrows it, and it is closed once the parse returns,
// whether that worked or not. The prefix marks errors from the reader, not those from opening the
// file.
Result<ParsedRecording> parse_with(const fs::path& path, const RecordingReader& reader) {
    auto opened = open_regular(path);
    if (!opened) return tl::unexpected(opened.error());
    const int fd = *opened;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return fail(std::strerror(err));
    }
    auto parsed = reader.parse(fd, static_cast<std::uint64_t>(st.st_size), path);
    ::close(fd);
    if (!parsed) return fail(kReaderPrefix + parsed.error().message);
    return parsed;
}

// The inertial part carries its own result, so its failure costs only the IMU rows and not the
// calibration read in the same parse.
std::vector<ImuRow> imu_of(const ParsedRecording& parsed) {
    if (!parsed.inertial) {
        corvanta::log::info(kTarget, "no IMU rows: {}", parsed.inertial.error().message);
        return {};
    }
    return rows_from_inertial(*parsed.inertial);
}
}  // namespace

const RecordingReader& default_reader() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const TrailerReader reader;
    return reader;
}

fs::path sidecar_path(const fs::path& recording, std::string_view extension) {
    fs::path out = recording;
    // replace_extension adds the dot: VID_x.insv with "meta.json" gives VID_x.meta.json in the
    // same folder.
    return out.replace_extension(fs::path(std::string(extension)));
}

Result<Recording> load_recording(const fs::path& path) { return load_recording(path, default_reader()); }

Result<Recording> load_recording(const fs::path& path, const RecordingReader& reader) {
    Recording rec;
    const fs::path meta_file = sidecar_path(path, "meta.json");
    if (exists_file(meta_file)) {
        // The fault lies in the sidecar, not in the recording the caller names: say which file.
        const auto in_sidecar = [&](const std::string& why) {
            return fail("metadata file \"" + meta_file.filename().string() + "\": " + why);
        };
        auto text = read_small_file(meta_file, kMetaCap);
        if (!text) return in_sidecar(text.error().message);
        auto tree = corvanta::json::parse(*text);
        if (!tree) return in_sidecar(tree.error().to_string());
        auto meta = calib::meta_from_json(*tree);
        if (!meta) return in_sidecar(meta.error().message);
        rec.meta = std::move(*meta);
        corvanta::log::info(kTarget, "calibration from meta.json sidecar {}", meta_file.string());
        const fs::path imu_file = sidecar_path(path, "imu.csv");
        // An existing imu.csv rules out the recording as a source of rows, even when the CSV
        // cannot be parsed.
        if (exists_file(imu_file)) {
            auto rows = read_imu_csv(imu_file);
            if (rows)
                rec.imu = std::move(*rows);
            else
                corvanta::log::warn(kTarget, "IMU sidecar {} not used: {}", imu_file.string(), rows.error().message);
        } else {
            // The calibration is already known here, so a recording that cannot be parsed is only
            // logged.
            auto parsed = parse_with(path, reader);
            if (parsed)
                rec.imu = imu_of(*parsed);
            else
                corvanta::log::info(kTarget, "no IMU rows: {}", parsed.error().message);
        }
        return rec;
    }

    auto parsed = parse_with(path, reader);
    if (!parsed) return tl::unexpected(parsed.error());
    // Points into parsed->samples, so parsed must stay alive and unchanged until meta_from_json
    // has run. The first sample with offset_v3 wins.
    const corvanta::json::Value* found = nullptr;
    for (const auto& s : parsed->samples) {
        if (s.metadata && s.metadata->is_object() && s.metadata->find("offset_v3")) {
            found = &*s.metadata;
            break;
        }
    }
    if (!found) return fail("no Insta360 metadata with offset_v3 in " + path.string());
    auto meta = calib::meta_from_json(*found);
    if (!meta) return tl::unexpected(meta.error());
    rec.meta = std::move(*meta);
    rec.imu = imu_of(*parsed);
    std::vector<std::pair<double, double>> exposures;
    // Joined in sample order, which matters: frame_times_from_exposures drops a timestamp that is
    // not later than the last one kept, and gives no table for fewer than two.
    for (const auto& s : parsed->samples) exposures.insert(exposures.end(), s.exposures.begin(), s.exposures.end());
    rec.frame_times = frame_times_from_exposures(exposures);
    return rec;
}

}  // namespace panoweld::insv
