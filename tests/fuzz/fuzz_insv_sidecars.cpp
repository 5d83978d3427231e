// Any bytes as a 360 recording's sidecars, chosen by the first byte: the IMU CSV, or meta.json
// read as the camera's facts. Rows or an error; facts or an error.
#include "core/json/value.h"
#include "panoweld/calib/calibration.h"
#include "panoweld/insv/imu_row.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    corvanta::fuzz::silence_logs();
    const auto text = corvanta::fuzz::text_of(data + 1, size - 1);
    if (data[0] & 1) {
        (void)panoweld::insv::parse_imu_csv(text);
    } else if (auto tree = corvanta::json::parse(text)) {
        if (auto meta = panoweld::calib::meta_from_json(*tree)) (void)panoweld::calib::calibration_usable(*meta);
    }
    return 0;
}
