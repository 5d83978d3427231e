/*
 * Turns a track in memory into text in two independent ways, both walking its points once, in
 * order, and appending to one string. The CSV writer gives each point a row and leaves unknown
 * values empty. The GPX writer keeps only the points with a fix and turns the track's gap list
 * into segment breaks. Neither changes the track or touches a file.
 */
#include "telemetry/importers/export.h"

#include <fmt/format.h>

#include "telemetry/importers/numbers.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::telemetry::export_ {

namespace {

// Writes the comma before the value, so a missing value still holds its column open. The first
// column of a row therefore has to be written without this helper.
void cell(std::string& out, const std::optional<double>& v) {
    out += ',';
    if (v) numbers::append_shortest(out, *v);
}

template <typename I>
void int_cell(std::string& out, const std::optional<I>& v) {
    out += ',';
    if (v) out += std::to_string(static_cast<int>(*v));
}

// Meant for element text: quotes pass unchanged, so the result does not suit an attribute value.
// Going byte by byte leaves multi-byte UTF-8 intact, because the three escaped characters are
// ASCII.
void escape_text(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
}

// Null means that no type element is written, both for an unset sport and for one that has no name
// here.
const char* gpx_type(std::optional<SportType> sport) {
    if (!sport) return nullptr;
    switch (*sport) {
        case SportType::Cycling: return "cycling";
        case SportType::Running: return "running";
        case SportType::Walking: return "walking";
        case SportType::Swimming: return "swimming";
        case SportType::Motorsport: return "motorsport";
        case SportType::Drone:
        case SportType::Other: break;
    }
    return nullptr;
}

}  // namespace

// The calls in the loop must keep the column order of kCsvHeader: the timestamp, then 13 cells. A
// point with nothing set becomes a row of 13 commas.
std::string write_csv(const TelemetryTrack& track) {
    std::string out;
    out.reserve(170 + 64 * track.points.size());
    out += kCsvHeader;
    out += '\n';
    for (const TelemetryPoint& p : track.points) {
        if (p.timestamp) out += time_text::format_rfc3339(*p.timestamp);
        cell(out, p.latitude);
        cell(out, p.longitude);
        cell(out, p.elevation_m);
        cell(out, p.speed_mps);
        cell(out, p.heading_deg);
        cell(out, p.vertical_speed_mps);
        int_cell(out, p.heart_rate_bpm);
        int_cell(out, p.cadence_rpm);
        int_cell(out, p.power_w);
        int_cell(out, p.temperature_c);
        cell(out, p.distance_m);
        cell(out, p.distance_home_m);
        cell(out, p.gradient_pct);
        out += '\n';
    }
    return out;
}

tl::expected<std::string, std::string> write_gpx(const TelemetryTrack& track) {
    std::string out;
    out.reserve(400 + 200 * track.points.size());
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out +=
        "<gpx version=\"1.1\" creator=\"Corvanta\" xmlns=\"http://www.topografix.com/GPX/1/1\""
        " xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\""
        " xmlns:gpxpx=\"http://www.garmin.com/xmlschemas/PowerExtension/v1\">";
    out += "<trk><name>";
    escape_text(out, track.name ? *track.name : track.source_name ? *track.source_name : std::string("Telemetry"));
    out += "</name>";
    if (const char* type = gpx_type(track.sport)) {
        out += "<type>";
        out += type;
        out += "</type>";
    }
    bool open = false, pending_break = false;
    std::size_t gap = 0;
    for (std::size_t i = 0; i < track.points.size(); ++i) {
        // Gaps are indices into points and must ascend, since one cursor walks them beside i.
        // Several gaps passed at once merge into one break.
        while (gap < track.gaps.size() && track.gaps[gap] <= i) {
            pending_break = true;
            ++gap;
        }
        const TelemetryPoint& p = track.points[i];
        // A skipped point leaves pending_break set, so the break waits for the next fix: with a
        // gap at 3 and no fix there, the new segment starts at point 4 if that has one.
        if (!p.is_fix()) continue;
        if (!open) {
            out += "<trkseg>";
            open = true;
        } else if (pending_break) {
            out += "</trkseg><trkseg>";
        }
        // Cleared on the first fix too, or a gap before it would split the track right after it.
        pending_break = false;
        fmt::format_to(std::back_inserter(out), "<trkpt lat=\"{:.7f}\" lon=\"{:.7f}\">", *p.latitude, *p.longitude);
        if (p.elevation_m) fmt::format_to(std::back_inserter(out), "<ele>{:.3f}</ele>", *p.elevation_m);
        if (p.timestamp) {
            out += "<time>";
            out += time_text::format_rfc3339_millis(*p.timestamp);
            out += "</time>";
        }
        // Decides the wrappers in advance, so that no empty extension element is written; power
        // sits outside the track-point element.
        const bool tpx = p.speed_mps || p.heart_rate_bpm || p.cadence_rpm || p.temperature_c;
        if (tpx || p.power_w) {
            out += "<extensions>";
            if (tpx) {
                out += "<gpxtpx:TrackPointExtension>";
                if (p.speed_mps) fmt::format_to(std::back_inserter(out), "<gpxtpx:speed>{:.3f}</gpxtpx:speed>", *p.speed_mps);
                if (p.heart_rate_bpm) fmt::format_to(std::back_inserter(out), "<gpxtpx:hr>{}</gpxtpx:hr>", *p.heart_rate_bpm);
                if (p.cadence_rpm) fmt::format_to(std::back_inserter(out), "<gpxtpx:cad>{}</gpxtpx:cad>", *p.cadence_rpm);
                if (p.temperature_c)
                    fmt::format_to(std::back_inserter(out), "<gpxtpx:atemp>{}</gpxtpx:atemp>",
                                   static_cast<int>(*p.temperature_c));
                out += "</gpxtpx:TrackPointExtension>";
            }
            if (p.power_w) fmt::format_to(std::back_inserter(out), "<gpxpx:PowerInWatts>{}</gpxpx:PowerInWatts>", *p.power_w);
            out += "</extensions>";
        }
        out += "</trkpt>";
    }
    if (open) out += "</trkseg>";
    out += "</trk></gpx>";
    return out;
}

}  // namespace corvanta::telemetry::export_
