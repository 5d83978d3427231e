/*
 * Turns a recording's metadata JSON into a RecordingMeta and tells whether its lens numbers can be
 * used. meta_from_json gathers the numbers of offset_v3 and hands them to parse_offset_v3, whose
 * error it passes on; the other fields are optional and keep their defaults when missing or of the
 * wrong type. A successful parse doesn't mean usable values, which calibration_usable checks
 * separately.
 */
#include "panoweld/calib/calibration.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace panoweld::calib {

using corvanta::fail;
using corvanta::Result;
using corvanta::json::Value;

namespace {
constexpr std::size_t kNeeded = 39;
constexpr std::size_t kPerLens = 19;

// The order of `fields` is the order of the values in a group, so the two must change together. A
// group has 19 values, and the last is not read.
LensCalibration lens_from(const double* v) {
    LensCalibration c;
    double* fields[] = {&c.xi,     &c.fx,     &c.fy, &c.cx, &c.cy, &c.angle1, &c.angle2, &c.angle3,      &c.extra1,
                        &c.extra2, &c.extra3, &c.k1, &c.k2, &c.k3, &c.p1,     &c.p2,     &c.calib_width, &c.extra4};
    for (std::size_t p = 0; p < 18; ++p) *fields[p] = v[p];
    return c;
}

// Shortest decimal form that reads back the same: 3, 2.5, NaN.
std::string count_text(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return fmt::format("{}", v);
}

// Null for a value that isn't an object as well as for a missing key, so lookups can be nested
// without checking the type first.
const Value* member(const Value& v, const char* key) { return v.is_object() ? v.find(key) : nullptr; }
}  // namespace

Result<std::array<LensCalibration, 2>> parse_offset_v3(const std::vector<double>& values) {
    // Must come before values[0] is read, since the list may be empty.
    if (values.size() < kNeeded) return fail(fmt::format("offset_v3 has {} values, need at least {}", values.size(), kNeeded));
    if (values[0] != 2.0) return fail("offset_v3 describes " + count_text(values[0]) + " lenses, expected 2");
    // Lens A takes values[1] to values[19] and lens B values[20] to values[38], hence the minimum
    // of 39; anything beyond is ignored.
    return std::array<LensCalibration, 2>{lens_from(values.data() + 1), lens_from(values.data() + 1 + kPerLens)};
}

Result<RecordingMeta> meta_from_json(const Value& value) {
    const Value* offsets = member(value, "offset_v3");
    if (!offsets || !offsets->is_array()) return fail("offset_v3 is not an array");
    std::vector<double> numbers;
    numbers.reserve(offsets->as_array().size());
    for (const auto& e : offsets->as_array())
        if (e.is_number()) numbers.push_back(e.as_double());

    RecordingMeta meta;
    if (const Value* t = member(value, "camera_type"); t && t->is_string()) meta.camera_type = t->as_string();
    if (const Value* f = member(value, "fw_version"); f && f->is_string()) meta.fw_version = f->as_string();
    auto lenses = parse_offset_v3(numbers);
    if (!lenses) return tl::unexpected(lenses.error());
    meta.lenses = *lenses;
    if (const Value* crop = member(value, "window_crop_info")) {
        if (const Value* w = member(*crop, "dst_width"); w && w->is_number()) meta.dst_width = w->as_double();
    }
    if (const Value* rs = member(value, "rolling_shutter_time"); rs && rs->is_number())
        meta.rolling_shutter_time = rs->as_double();
    if (const Value* g = member(value, "first_gps_timestamp")) {
        // Only an integer that fits a signed 64-bit value and is positive counts.
        if (g->kind() == Value::Kind::UInt &&
            g->as_uint() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) && g->as_uint() > 0)
            meta.first_gps_timestamp = static_cast<std::int64_t>(g->as_uint());
    }
    return meta;
}

bool calibration_usable(const RecordingMeta& meta) {
    auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    if (!positive(meta.dst_width)) return false;
    // Only calib_width, fx and fy are tested; the other lens values don't affect the answer.
    for (const auto& lens : meta.lenses)
        if (!positive(lens.calib_width) || !positive(lens.fx) || !positive(lens.fy)) return false;
    return true;
}

}  // namespace panoweld::calib
