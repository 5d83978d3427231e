#include "telemetry/importers/gpx_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <numbers>
#include <pugixml.hpp>

#include "core/log.h"
#include "core/numeric.h"
#include "telemetry/admission.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/numbers.h"
#include "telemetry/importers/sport_tables.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/time_text.h"
#include "telemetry/importers/xml_events.h"
#include "telemetry/motion_step.h"
#include "telemetry/time_math.h"

namespace corvanta::telemetry::gpx_parser {

namespace {

constexpr std::string_view kTarget = "corvanta::telemetry::gpx_parser";
constexpr std::string_view kGpx11Namespace = "www.topografix.com/GPX/1/1";
constexpr std::string_view kGpx10Uri = "http://www.topografix.com/GPX/1/0";
constexpr std::string_view kGpx11Uri = "http://www.topografix.com/GPX/1/1";

using Error = tl::unexpected<std::string>;

std::string_view local(const pugi::xml_node& n) { return xml::local_name(n.name()); }

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements of the schema per parent; anything else outside "extensions" is rejected.
bool allowed_child(std::string_view parent, std::string_view child, bool v10) {
    if (parent == "gpx") {
        if (one_of(child, {"wpt", "rte", "trk"})) return true;
        if (v10) return one_of(child, {"name", "desc", "author", "email", "url", "urlname", "time", "keywords", "bounds"});
        return one_of(child, {"metadata", "extensions"});
    }
    if (parent == "trk" || parent == "rte") {
        if (one_of(child, {"name", "cmt", "desc", "src", "number", "type"})) return true;
        if (child == (parent == "trk" ? "trkseg" : "rtept")) return true;
        return v10 ? one_of(child, {"url", "urlname"}) : one_of(child, {"link", "extensions"});
    }
    if (parent == "trkseg") return child == "trkpt" || (!v10 && child == "extensions");
    // wpt, trkpt, rtept; nearly every child of a point is one of the first two
    if (child == "ele" || child == "time") return true;
    if (one_of(child, {"ele", "time", "magvar", "geoidheight", "name", "cmt", "desc", "src", "sym", "type", "fix", "sat", "hdop",
                       "vdop", "pdop", "ageofdgpsdata", "dgpsid"}))
        return true;
    return v10 ? one_of(child, {"url", "urlname", "course", "speed"}) : one_of(child, {"link", "extensions"});
}

// The namespace of an element, from the nearest declaration of its prefix; empty when none.
std::string_view namespace_of(const pugi::xml_node& n) {
    const std::string_view name = n.name();
    const std::size_t colon = name.find(':');
    const std::string attr =
        colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(name.substr(0, colon));
    for (pugi::xml_node a = n; a && a.type() == pugi::node_element; a = a.parent())
        if (const pugi::xml_attribute d = a.attribute(attr.c_str())) return d.value();
    return {};
}

// Elements only GPX 1.0 has where 1.1 has others: a file with neither version nor namespace is
// read as the version its content is written in.
bool has_10_content(const pugi::xml_node& root) {
    const auto only_10_point = [](const pugi::xml_node& pt) {
        for (const pugi::xml_node& c : pt.children())
            if (c.type() == pugi::node_element && one_of(local(c), {"speed", "course", "url", "urlname"})) return true;
        return false;
    };
    for (const pugi::xml_node& c : root.children()) {
        if (c.type() != pugi::node_element) continue;
        const std::string_view name = local(c);
        if (one_of(name, {"author", "email", "url", "urlname", "time", "keywords", "bounds"})) return true;
        if (name == "wpt" && only_10_point(c)) return true;
        for (const pugi::xml_node& d : c.children()) {
            const std::string_view inner = local(d);
            if (inner == "rtept" && only_10_point(d)) return true;
            if (one_of(inner, {"url", "urlname"})) return true;
            if (inner == "trkseg")
                for (const pugi::xml_node& pt : d.children())
                    if (only_10_point(pt)) return true;
        }
    }
    return false;
}

// The version of a <gpx> element; files from some converters leave the attribute out and are
// known by their namespace instead.
tl::expected<bool, std::string> is_version_10(const pugi::xml_node& root) {
    if (const pugi::xml_attribute a = root.attribute("version")) {
        const std::string_view version = a.value();
        if (version != "1.1" && version != "1.0") return Error(fmt::format("unknown GPX version '{}'", version));
        return version == "1.0";
    }
    const std::string_view ns = namespace_of(root);
    if (ns == kGpx10Uri) return true;
    if (ns == kGpx11Uri) return false;
    if (ns.empty()) return has_10_content(root);
    return Error("the gpx element has no version attribute");
}

std::optional<std::string_view> child_text(const pugi::xml_node& n, std::string_view name) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && local(c) == name) return std::string_view(c.text().get());
    return std::nullopt;
}

std::optional<std::string> child_string(const pugi::xml_node& n, std::string_view name) {
    const auto v = child_text(n, name);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

// A point from its element and the text of its first ele and time children.
tl::expected<GpxPoint, std::string> read_point_values(const pugi::xml_node& n, std::optional<std::string_view> ele,
                                                      std::optional<std::string_view> time) {
    GpxPoint p;
    // One walk over the attributes for both; the first of each counts.
    pugi::xml_attribute lat, lon;
    for (pugi::xml_attribute a = n.first_attribute(); a && !(lat && lon); a = a.next_attribute()) {
        const char* name = a.name();
        if (name[0] != 'l' || name[1] == 0 || name[2] == 0 || name[3] != 0) continue;
        if (!lat && name[1] == 'a' && name[2] == 't')
            lat = a;
        else if (!lon && name[1] == 'o' && name[2] == 'n')
            lon = a;
    }
    // A number off the globe is kept as written: the point keeps its time and channels and loses
    // only its place, as every way in has it (take_places_off_globe).
    const auto coordinate = [&](const pugi::xml_attribute& a, const char* attr, double& out) -> tl::expected<void, std::string> {
        if (!a) return Error(fmt::format("<{}> without the {} attribute", n.name(), attr));
        const auto v = numbers::parse_float(text::trim(a.value()));
        if (!v || !std::isfinite(*v)) return Error(fmt::format("invalid {} '{}' in <{}>", attr, a.value(), n.name()));
        out = *v;
        return {};
    };
    if (auto r = coordinate(lat, "lat", p.latitude); !r) return Error(r.error());
    if (auto r = coordinate(lon, "lon", p.longitude); !r) return Error(r.error());
    if (ele) {
        const auto v = numbers::parse_float(text::trim(*ele));
        if (!v) return Error(fmt::format("invalid ele '{}'", *ele));
        p.elevation = *v;
    }
    if (time) {
        // A time past the clock's range stands at its end: the admission step leaves it out and
        // says so.
        std::string_view s = text::trim(*time);
        p.time = time_text::parse_rfc3339_clamped(s);
        if (!p.time && s.size() >= 19 && s.find_first_of("Zz+", 19) == std::string_view::npos &&
            s.find('-', 19) == std::string_view::npos)
            p.time = time_text::parse_rfc3339_clamped(std::string(s) + "Z");  // zone-less times are taken as UTC
    }
    return p;
}

bool descends(std::string_view name) { return one_of(name, {"trk", "rte", "trkseg", "trkpt", "rtept", "wpt"}); }

struct StrictWalk {
    enum class Reading { None, Root, Track, Segment, Route };

    bool v10;
    std::string_view gpx_namespace;
    GpxDocument out;
    std::optional<std::string> read_error;

    // Checks `node`'s children against the schema (GPX 1.0 has no <extensions>: its elements may carry
    // elements of other namespaces instead) and reads what `reading` says into `target`.
    tl::expected<void, std::string> children(const pugi::xml_node& node, std::string_view parent, Reading reading, void* target) {
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const std::string_view name = local(c);
            // Nearly every element is a point of its segment: allowed there, and read.
            if (reading == Reading::Segment && name == "trkpt") {
                if (auto r = point(c, name, *static_cast<std::vector<GpxPoint>*>(target)); !r) return r;
                continue;
            }
            if (!allowed_child(parent, name, v10)) {
                if (v10 && namespace_of(c) != gpx_namespace) continue;
                return Error(fmt::format("unexpected element <{}> in <{}>", c.name(), node.name()));
            }
            if (!descends(name)) continue;
            tl::expected<void, std::string> r;
            if (reading == Reading::Root && name == "trk") {
                GpxTrack& t = out.tracks.emplace_back();
                t.name = child_string(c, "name");
                t.type = child_string(c, "type");
                r = children(c, name, Reading::Track, &t);
            } else if (reading == Reading::Root && name == "rte") {
                GpxRoute& route = out.routes.emplace_back();
                route.name = child_string(c, "name");
                r = children(c, name, Reading::Route, &route);
            } else if (reading == Reading::Track && name == "trkseg") {
                std::vector<GpxPoint>& points = static_cast<GpxTrack*>(target)->segments.emplace_back();
                std::size_t count = 0;
                for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) ++count;
                points.reserve(count);
                r = children(c, name, Reading::Segment, &points);
            } else if ((reading == Reading::Segment && name == "trkpt") || (reading == Reading::Route && name == "rtept")) {
                auto& points = reading == Reading::Segment ? *static_cast<std::vector<GpxPoint>*>(target)
                                                           : static_cast<GpxRoute*>(target)->points;
                r = point(c, name, points);
            } else {
                r = children(c, name, Reading::None, nullptr);
            }
            if (!r) return r;
        }
        return {};
    }

    // A point's children checked, and the point read, in one walk; the first ele and time count.
    tl::expected<void, std::string> point(const pugi::xml_node& node, std::string_view parent, std::vector<GpxPoint>& points) {
        std::optional<std::string_view> ele, time, fix, speed;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const std::string_view name = local(c);
            if (name == "fix" && !fix) fix = std::string_view(c.text().get());
            if (name == "speed" && v10 && !speed) speed = std::string_view(c.text().get());
            if (name == "ele") {
                if (!ele) ele = std::string_view(c.text().get());
                continue;  // allowed in every point, with nothing below it to check
            }
            if (name == "time") {
                if (!time) time = std::string_view(c.text().get());
                continue;
            }
            if (!allowed_child(parent, name, v10)) {
                if (v10 && namespace_of(c) != gpx_namespace) continue;
                return Error(fmt::format("unexpected element <{}> in <{}>", c.name(), node.name()));
            }
            if (descends(name))
                if (auto r = children(c, name, Reading::None, nullptr); !r) return r;
        }
        if (read_error) return {};
        auto p = read_point_values(node, ele, time);
        if (!p) {
            read_error = std::move(p.error());
            return {};
        }
        p->no_fix = fix && text::trim(*fix) == "none";
        // A reading that is no speed is left out, as a sensor that gave none.
        if (speed)
            if (const auto v = numbers::parse_float(text::trim(*speed)); v && std::isfinite(*v) && *v >= 0.0) p->speed_mps = *v;
        points.push_back(*p);
        return {};
    }
};

std::string location(std::string_view text, std::ptrdiff_t offset) {
    std::size_t line = 1, col = 1;
    for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i) {
        if (text[static_cast<std::size_t>(i)] == '\n')
            ++line, col = 1;
        else
            ++col;
    }
    return fmt::format("line {} column {}", line, col);
}

}  // namespace

tl::expected<GpxDocument, std::string> parse_gpx_strict(std::string_view text) {
    pugi::xml_document doc;
    // Text kept as its element's value: a point's ele and time take one node each, not two.
    const pugi::xml_parse_result parsed = doc.load_buffer(
        text.data(), text.size(), (pugi::parse_default & ~pugi::parse_doctype) | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!parsed) return Error(fmt::format("{} at {}", parsed.description(), location(text, parsed.offset)));
    const pugi::xml_node root = doc.document_element();
    if (local(root) != "gpx") return Error(fmt::format("the root element is <{}>, not <gpx>", root.name()));
    const auto version_10 = is_version_10(root);
    if (!version_10) return Error(version_10.error());
    const bool v10 = *version_10;
    // The structure is checked and the points read in one walk; a point that cannot be read is
    // reported only when the whole structure passed, as a check before reading would.
    StrictWalk walk{v10, namespace_of(root), {}, {}};
    if (auto r = walk.children(root, "gpx", StrictWalk::Reading::Root, nullptr); !r) return Error(r.error());
    if (walk.read_error) return Error(*walk.read_error);
    return std::move(walk.out);
}

std::string sanitize_gpx(std::string_view input) {
    std::string text(input);
    if (text.find(kGpx11Namespace) != std::string::npos) {
        const std::size_t start = text.find("<gpx");
        const std::size_t close = start == std::string::npos ? std::string::npos : text.find('>', start);
        if (close != std::string::npos) {
            const std::string tag = text.substr(start, close - start);
            std::optional<std::string> new_tag;
            const std::size_t v = tag.find("version=");
            if (v == std::string::npos) {
                new_tag = "<gpx version=\"1.1\"" + tag.substr(4);
            } else if (v + 8 < tag.size() && (tag[v + 8] == '"' || tag[v + 8] == '\'')) {
                const char quote = tag[v + 8];
                const std::size_t end = tag.find(quote, v + 9);
                if (end != std::string::npos && tag.substr(v + 9, end - v - 9) != "1.1")
                    new_tag = tag.substr(0, v) + "version=" + quote + "1.1" + quote + tag.substr(end + 1);
            }
            if (new_tag) text = *new_tag + text.substr(close);
        }
    }
    if (text.find("<siv>") != std::string::npos) {
        std::string out;
        std::size_t i = 0;
        for (;;) {
            const std::size_t open = text.find("<siv>", i);
            if (open == std::string::npos) break;
            const std::size_t close = text.find("</siv>", open + 5);
            if (close == std::string::npos) break;
            out.append(text, i, open - i);
            i = close + 6;
        }
        out.append(text, i, std::string::npos);
        std::string cleaned;
        std::size_t j = 0;
        for (;;) {
            const std::size_t k = out.find("<siv/>", j);
            cleaned.append(out, j, k == std::string::npos ? std::string::npos : k - j);
            if (k == std::string::npos) break;
            j = k + 6;
        }
        text = std::move(cleaned);
    }
    return text;
}

ImportResult<GpxDocument> parse_gpx_lenient(std::string_view text) {
    auto first = parse_gpx_strict(text);
    if (first) return std::move(*first);
    const auto fail = [&] { return import_fail(TelemetryImportError::parse_error("Failed to parse GPX: " + first.error())); };
    const std::string sanitized = sanitize_gpx(text);
    if (sanitized == text) return fail();
    auto second = parse_gpx_strict(sanitized);
    if (!second) return fail();
    log::warn(kTarget, "GPX rejected by strict parser; reparsed after sanitizing non-standard markup (e.g. RaceBox export)");
    return std::move(*second);
}

namespace {

enum class ExtField { None, HeartRate, Cadence, Power, Temperature };

template <typename T>
std::optional<T> parse_small_unsigned(std::string_view s) {
    const auto v = numbers::parse_u32(s);
    if (!v || *v > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(*v);
}

}  // namespace

ExtensionRecords read_extensions(std::string_view text) {
    ExtensionRecords out;
    xml::EventReader reader(text);
    bool in_point = false, in_extensions = false;
    ExtField field = ExtField::None;
    ExtensionRecord record;
    for (;;) {
        xml::Event e = reader.next();
        if (e.kind == xml::EventKind::Eof) break;
        const std::string_view name = xml::local_name(e.name);
        switch (e.kind) {
            case xml::EventKind::Start:
                if (name == "trkpt" || name == "rtept") {
                    record = {};
                    in_point = true;
                } else if (name == "extensions") {
                    if (in_point) in_extensions = true;
                } else if (in_extensions) {
                    if (name == "hr" || name == "heartrate")
                        field = ExtField::HeartRate;
                    else if (name == "cad" || name == "cadence")
                        field = ExtField::Cadence;
                    else if (name == "power" || name == "PowerInWatts")
                        field = ExtField::Power;
                    else if (name == "atemp")
                        field = ExtField::Temperature;
                }
                break;
            case xml::EventKind::End:
                if (one_of(name, {"hr", "heartrate", "cad", "cadence", "power", "PowerInWatts", "atemp"})) {
                    field = ExtField::None;
                } else if (name == "extensions") {
                    in_extensions = false;
                } else if (name == "trkpt" || name == "rtept") {
                    (name == "trkpt" ? out.track_points : out.route_points).push_back(record);
                    record = {};
                    in_point = false;
                    in_extensions = false;
                }
                break;
            case xml::EventKind::Empty:
                if ((name == "trkpt" || name == "rtept") && !in_point)
                    (name == "trkpt" ? out.track_points : out.route_points).push_back({});
                break;
            case xml::EventKind::Text:
            case xml::EventKind::Cdata: {
                if (field == ExtField::None) break;
                const std::string decoded = xml::event_text(e);
                if (!text::is_valid_utf8(decoded)) break;
                const std::string_view t = text::trim(decoded);
                switch (field) {
                    case ExtField::HeartRate: record.heart_rate = parse_small_unsigned<std::uint8_t>(t); break;
                    case ExtField::Cadence: record.cadence = parse_small_unsigned<std::uint8_t>(t); break;
                    case ExtField::Power: record.power = parse_small_unsigned<std::uint16_t>(t); break;
                    case ExtField::Temperature:
                        if (const auto v = numbers::parse_float(t))
                            record.temperature = static_cast<std::int8_t>(clamp_to(round_half_away_i32(*v), -128, 127));
                        break;
                    case ExtField::None: break;
                }
                break;
            }
            case xml::EventKind::Eof: break;
        }
    }
    return out;
}

namespace {

// The order TelemetryTrack::from_points gives, applied here so per-point data can follow it.
void order_for_track(std::vector<TelemetryPoint>& points, std::vector<std::uint32_t>& segment_of) {
    const std::vector<std::uint32_t> order = time_order(points);
    if (order.empty()) return;
    std::vector<TelemetryPoint> sorted;
    sorted.reserve(points.size());
    std::vector<std::uint32_t> sorted_segments;
    sorted_segments.reserve(points.size());
    for (const std::uint32_t i : order) {
        sorted.push_back(std::move(points[i]));
        sorted_segments.push_back(segment_of[i]);
    }
    points = std::move(sorted);
    segment_of = std::move(sorted_segments);
}

}  // namespace

namespace {

// The cosine of the latitude a walk's last step ended on: the next step starts there.
struct CosineOfLast {
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double cosine = 0.0;

    double of(double lat) {
        if (std::memcmp(&lat, &latitude, sizeof lat) != 0) {
            latitude = lat;
            cosine = std::cos(lat);
        }
        return cosine;
    }
};

// Distance from a (the last fix before b) to b added to `sum` (nothing across a segment break),
// b's speed from it unless the device recorded one, and b's running distance.
inline void distance_step(const TelemetryPoint& a, TelemetryPoint& b, bool at_break, double& sum, CosineOfLast& cosines) {
    constexpr double kEarthRadius = 6'371'000.0;
    constexpr double kRad = std::numbers::pi / 180.0;
    if (!at_break && a.is_fix() && b.is_fix()) {
        const double lat1 = *a.latitude * kRad, lat2 = *b.latitude * kRad;
        const double dlat = lat2 - lat1, dlon = (*b.longitude - *a.longitude) * kRad;
        const double sin_dlat = std::sin(dlat / 2), sin_dlon = std::sin(dlon / 2);
        const double cos_lat1 = cosines.of(lat1);
        const double h = sin_dlat * sin_dlat + cos_lat1 * cosines.of(lat2) * sin_dlon * sin_dlon;
        const double d = 2.0 * kEarthRadius * std::asin(std::sqrt(std::fmin(1.0, h)));
        sum += d;
        if (a.timestamp && b.timestamp) {
            // Checked: times centuries apart would overflow a plain difference.
            if (const auto us = diff_us(*a.timestamp, *b.timestamp)) {
                const double dt = static_cast<double>(*us / 1000) / 1000.0;
                // The device's own speed is a Doppler reading: steadier than the step between
                // two fixes, which a fix settling after a dropout turns into tens of m/s.
                if (dt > 0 && !b.speed_mps) {
                    b.speed_mps = d / dt;
                    b.speed_span_s = static_cast<float>(dt);
                }
            }
        }
    }
    b.distance_m = sum;
}

// b's grade from a, once both running distances are known.
inline void gradient_step(const TelemetryPoint& a, TelemetryPoint& b) {
    if (!a.elevation_m || !b.elevation_m || !a.distance_m || !b.distance_m) return;
    const double step = *b.distance_m - *a.distance_m;
    if (step > 1.0) b.gradient_pct = clamp_to((*b.elevation_m - *a.elevation_m) / step * 100.0, -50.0, 50.0);
}

// Point i stepped from the last fix before it (`from`): its distance, speed and grade; `from`
// moves on to it where it is a fix or starts a segment.
inline void step_from_last_fix(std::vector<TelemetryPoint>& points, std::size_t& from, std::size_t i, bool at_break, double& sum,
                               CosineOfLast& cosines) {
    distance_step(points[from], points[i], at_break, sum, cosines);
    gradient_step(points[from], points[i]);
    if (at_break || points[i].is_fix()) from = i;
}

}  // namespace

void derive_gpx_channels(std::vector<TelemetryPoint>& points, const std::vector<std::size_t>& breaks) {
    if (points.size() < 2) return;
    points[0].distance_m = 0.0;
    double sum = 0.0;
    CosineOfLast cosines;
    std::size_t next_break = 0;
    std::size_t from = 0;  // the last point with a fix since the segment began
    for (std::size_t i = 1; i < points.size(); ++i) {
        while (next_break < breaks.size() && breaks[next_break] < i) ++next_break;
        const bool at_break = next_break < breaks.size() && breaks[next_break] == i;
        step_from_last_fix(points, from, i, at_break, sum, cosines);
    }
}

std::optional<SportType> sport_heuristic(const TrackSummary& s) {
    if (s.point_count == 0) return std::nullopt;
    if (s.max_speed_kmh && *s.max_speed_kmh > 120 && s.avg_speed_kmh && *s.avg_speed_kmh > 60) return SportType::Motorsport;
    if (s.has_power || (s.max_speed_kmh && *s.max_speed_kmh > 40)) return SportType::Cycling;
    if (s.avg_cadence_rpm && *s.avg_cadence_rpm >= 70 && *s.avg_cadence_rpm <= 110) return SportType::Cycling;
    if (s.avg_cadence_rpm && *s.avg_cadence_rpm >= 150 && *s.avg_cadence_rpm <= 200) return SportType::Running;
    if (!s.avg_speed_kmh) return std::nullopt;
    if (*s.avg_speed_kmh < 8) return SportType::Walking;
    if (*s.avg_speed_kmh < 14) return SportType::Running;
    return SportType::Cycling;
}

namespace {

void apply_extension(const ExtensionRecord& r, TelemetryPoint& p) {
    if (r.power) p.power_w = r.power;
    if (r.heart_rate) p.heart_rate_bpm = r.heart_rate;
    if (r.cadence) p.cadence_rpm = r.cadence;
    if (r.temperature) p.temperature_c = r.temperature;
}

void set_read_values(const GpxPoint& g, TelemetryPoint& p) {
    p.timestamp = g.time;
    // Without a fix a logger repeats its last position or guesses one kilometres off: the point
    // keeps its time (and its sensors) and measures nothing else.
    if (g.no_fix) return;
    p.latitude = g.latitude;
    p.longitude = g.longitude;
    p.elevation_m = g.elevation;
    p.speed_mps = g.speed_mps;
}

// Every point in file order (track points, then route points) with its segment or route counted
// through the file and its extension record, if any.
template <typename F>
void for_each_point(const GpxDocument& doc, const ExtensionRecords& ext, F&& f) {
    std::uint32_t segment = 0;
    std::size_t k = 0;
    for (const GpxTrack& t : doc.tracks) {
        for (const auto& seg : t.segments) {
            for (const GpxPoint& g : seg) {
                f(g, segment, k < ext.track_points.size() ? &ext.track_points[k] : nullptr);
                ++k;
            }
            ++segment;
        }
    }
    k = 0;
    for (const GpxRoute& r : doc.routes) {
        for (const GpxPoint& g : r.points) {
            f(g, segment, k < ext.route_points.size() ? &ext.route_points[k] : nullptr);
            ++k;
        }
        ++segment;
    }
}

// True when the points already stand in the track's order (timed ones ascending, untimed after).
bool in_track_order(const GpxDocument& doc) {
    bool ordered = true;
    const GpxPoint* previous = nullptr;
    for_each_point(doc, ExtensionRecords{}, [&](const GpxPoint& g, std::uint32_t, const ExtensionRecord*) {
        if (previous && g.time && (!previous->time || *g.time < *previous->time)) ordered = false;
        previous = &g;
    });
    return ordered;
}

// The points of a file already in order: read values, derived channels and motion in one walk,
// as derive_gpx_channels and the track's motion pass give them.
TelemetryTrack track_in_file_order(const GpxDocument& doc, const ExtensionRecords& ext, std::size_t total) {
    std::vector<TelemetryPoint> points;
    points.reserve(total);
    std::vector<std::size_t> breaks;
    const bool derive = total >= 2;
    double sum = 0.0;
    CosineOfLast cosines;
    MotionSteps motion;
    std::uint32_t previous_segment = 0;
    std::size_t from = 0;  // the last point with a fix since the segment began
    std::size_t off_globe = 0;
    for_each_point(doc, ext, [&](const GpxPoint& g, std::uint32_t segment, const ExtensionRecord* r) {
        TelemetryPoint& p = points.emplace_back();
        set_read_values(g, p);
        off_globe += take_place_off_globe(p);
        if (r) apply_extension(*r, p);
        const std::size_t i = points.size() - 1;
        if (i == 0) {
            if (derive) p.distance_m = 0.0;
        } else {
            const TelemetryPoint& a = points[i - 1];
            const bool at_break = segment != previous_segment || p.timestamp.has_value() != a.timestamp.has_value();
            if (at_break) breaks.push_back(i);
            step_from_last_fix(points, from, i, at_break, sum, cosines);
            if (!at_break) motion.step(a, p, points.front().timestamp.has_value());
        }
        motion.write(p);
        previous_segment = segment;
    });
    TelemetryTrack track;
    track.start_time = points.front().timestamp;
    track.end_time = points.back().timestamp;
    track.total_distance_m = points.back().distance_m;
    track.points = std::move(points);
    track.gaps = std::move(breaks);
    if (auto warning = places_off_globe_warning(off_globe)) track.import_warnings.push_back(std::move(*warning));
    return track;
}

// Any other file: the points put in the track's order first, then derived and integrated.
TelemetryTrack track_in_time_order(const GpxDocument& doc, const ExtensionRecords& ext, std::size_t total) {
    std::vector<TelemetryPoint> points;
    std::vector<std::uint32_t> segment_of;  // per point: its segment or route, counted through the file
    std::size_t off_globe = 0;
    // A point is large: one allocation for all of them, never a move of the whole list.
    points.reserve(total);
    segment_of.reserve(total);
    for_each_point(doc, ext, [&](const GpxPoint& g, std::uint32_t segment, const ExtensionRecord* r) {
        TelemetryPoint& p = points.emplace_back();
        set_read_values(g, p);
        off_globe += take_place_off_globe(p);
        if (r) apply_extension(*r, p);
        segment_of.push_back(segment);
    });
    // Distances and segment breaks follow the track's final order (timed points by time, then the
    // untimed ones), so untimed points neither break nor stretch the timed run.
    order_for_track(points, segment_of);
    std::vector<std::size_t> breaks;  // first point of every segment after the first
    for (std::size_t i = 1; i < points.size(); ++i)
        if (segment_of[i] != segment_of[i - 1] || points[i].timestamp.has_value() != points[i - 1].timestamp.has_value())
            breaks.push_back(i);
    derive_gpx_channels(points, breaks);
    TelemetryTrack track = TelemetryTrack::from_points(std::move(points));
    if (auto warning = places_off_globe_warning(off_globe)) track.import_warnings.push_back(std::move(*warning));
    if (!breaks.empty()) {
        track.gaps = std::move(breaks);
        track.integrate_motion();
    }
    return track;
}

}  // namespace

namespace {

// Whether "extensions" occurs in the text, found by its rare 'x' (an 'e' is in nearly every tag).
bool names_extensions(std::string_view text) {
    for (std::size_t at = text.find("xtensions"); at != std::string_view::npos; at = text.find("xtensions", at + 1))
        if (at > 0 && text[at - 1] == 'e') return true;
    return false;
}

}  // namespace

ImportResult<TelemetryTrack> parse_gpx_text(std::string_view text, const std::filesystem::path& path) {
    auto doc = parse_gpx_lenient(text);
    if (!doc) return import_fail(doc.error());

    std::optional<std::string> label;
    std::optional<SportType> sport;
    std::size_t total = 0;
    for (const GpxTrack& t : doc->tracks) {
        if (!label && t.name) label = t.name;
        if (!sport && t.type) sport = sport_from_gpx_type(*t.type);
        for (const auto& seg : t.segments) total += seg.size();
    }
    for (const GpxRoute& r : doc->routes) {
        if (!label && r.name) label = r.name;
        total += r.points.size();
    }
    if (total == 0) return import_fail(TelemetryImportError::no_data_found());

    // The extension pass finds nothing in a file that never names an extensions element.
    const ExtensionRecords ext = names_extensions(text) ? read_extensions(text) : ExtensionRecords{};
    TelemetryTrack track = in_track_order(*doc) ? track_in_file_order(*doc, ext, total) : track_in_time_order(*doc, ext, total);
    // Untimed points sort last; the track ends at the last point that has a time.
    const auto last_timed =
        std::find_if(track.points.rbegin(), track.points.rend(), [](const TelemetryPoint& p) { return p.timestamp.has_value(); });
    if (last_timed != track.points.rend()) track.end_time = last_timed->timestamp;
    track.name = label;
    track.source_name = text::file_name(path);
    if (sport) {
        track.sport = sport;
        track.sport_confidence = SportConfidence::Explicit;
    } else if (const auto guessed = sport_heuristic(track.summary())) {
        track.sport = guessed;
        track.sport_confidence = SportConfidence::Heuristic;
    }
    const bool cadence_doubled = track.sport == SportType::Running || track.sport == SportType::Walking;
    if (cadence_doubled) track.double_step_cadence();
    const char* confidence = !track.sport_confidence                                ? "none"
                             : *track.sport_confidence == SportConfidence::Explicit ? "Explicit"
                                                                                    : "Heuristic";
    log::event(log::Level::Debug, kTarget, "Parsed telemetry file",
               {{"source", "gpx"},
                {"sport", sport_log_name(track.sport)},
                {"sport_confidence", confidence},
                {"cadence_doubled", cadence_doubled},
                {"points", track.points.size()}});
    // A logger without a fix keeps the times of its points and none of their places: an empty map
    // would otherwise go unexplained.
    std::size_t without_fix = 0;
    for_each_point(*doc, ExtensionRecords{},
                   [&](const GpxPoint& g, std::uint32_t, const ExtensionRecord*) { without_fix += g.no_fix; });
    if (without_fix == total) {
        log::warn(kTarget, "{}: every point is marked as having no GPS fix", track.source_name.value_or("GPX file"));
        track.import_warnings.push_back(
            fmt::format("{} marked as having no GPS fix (<fix>none</fix>), so the ride has no "
                        "places and its map stays empty",
                        total == 1 ? std::string("its one point is") : fmt::format("all {} of its points are", total)));
    }
    return track;
}

ImportResult<TelemetryTrack> parse_gpx_file(const std::filesystem::path& path) {
    auto text = read_file_bytes(path, true);
    if (!text) return import_fail(TelemetryImportError::read_error("Couldn't read GPX file: " + text.error()));
    return parse_gpx_text(*text, path);
}

}  // namespace corvanta::telemetry::gpx_parser
