/*
 * Turns a picked file into the recording to open, and a click on the letterboxed preview into a
 * viewing direction. Import asks path_has_extension for the kind of file, and only a preview file
 * goes through paired_file and a test on disk. The click path is separate: it finds the picture
 * inside the widget, asks the caller's ray for a direction there and converts that to degrees.
 * Nothing is kept between calls.
 */
#include "app/tasks/reframe.h"

#include <algorithm>
#include <cmath>

namespace corvanta::app::tasks {
namespace {
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void replace_first(std::string& s, std::string_view from, std::string_view to) {
    auto at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
}

constexpr double kAspect = 1.7777778;
constexpr double kDegrees = 57.29577951308232;
}  // namespace

bool path_has_extension(const fs::path& path, std::string_view extension) {
    std::string name = path.filename().string();
    if (name.empty() || name == "..") return false;
    auto dot = name.rfind('.');
    // A leading dot marks a hidden file, so ".insv" has no extension, while "a.b.INSV" is judged
    // by its last dot alone.
    if (dot == std::string::npos || dot == 0) return false;
    return iequals(std::string_view(name).substr(dot + 1), extension);
}

// Only the first match of each mark changes: "LRV_7_01_002.lrv" gives "VID_7_00_002.insv" in the
// same folder. A name without the marks just gets the new extension.
fs::path paired_file(const fs::path& preview) {
    std::string name = preview.filename().string();
    replace_first(name, "LRV_", "VID_");
    replace_first(name, "_01_", "_00_");
    return preview.parent_path() / fs::path(name).replace_extension("insv");
}

Result<RecordingSource> resolve_recording_source(const fs::path& picked, const std::function<bool(const fs::path&)>& exists) {
    if (path_has_extension(picked, "insv")) return RecordingSource{picked, picked};
    if (path_has_extension(picked, "lrv")) {
        fs::path original = paired_file(picked);
        std::error_code ec;
        // The error_code overload reports an unreadable path as absent instead of throwing.
        bool present = exists ? exists(original) : fs::is_regular_file(original, ec);
        if (present) return RecordingSource{original, original};
        return fail("\"" + picked.filename().string() +
                    "\" is a preview file. Its original (VID_\u2026insv) needs to be next to it.");
    }
    return RecordingSource{picked, std::nullopt};
}

std::optional<std::pair<double, double>> preview_point_to_yaw_pitch(const ViewRay& ray, double x, double y, double width,
                                                                    double height) {
    double pic_w, pic_h;
    // The max keeps a zero height from dividing. A 1000 by 1000 widget takes the else branch: the
    // picture is 1000 by 562.5, with bars of 218.75 above and below.
    if (width / std::max(height, 1.0) > kAspect) {
        pic_w = height * kAspect;
        pic_h = height;
    } else {
        pic_w = width;
        pic_h = width / kAspect;
    }
    double px = x - (width - pic_w) / 2.0;
    double py = y - (height - pic_h) / 2.0;
    // Written as a negated "inside" test so that NaN coordinates are refused too.
    if (!(px >= 0 && py >= 0 && px <= pic_w && py <= pic_h)) return std::nullopt;
    if (!ray) return std::nullopt;
    auto dir = ray(px, py, pic_w, pic_h);
    if (!dir || !std::isfinite((*dir)[0]) || !std::isfinite((*dir)[1]) || !std::isfinite((*dir)[2])) return std::nullopt;
    double yaw = std::atan2((*dir)[0], (*dir)[2]) * kDegrees;
    // y points down, so the sign flips to make looking up positive. The clamp stops a component
    // rounded just past 1 from turning asin into NaN; the angle is right only for a ray of unit
    // length.
    double pitch = std::asin(std::clamp(-(*dir)[1], -1.0, 1.0)) * kDegrees;
    return std::make_pair(yaw, pitch);
}

}  // namespace corvanta::app::tasks
