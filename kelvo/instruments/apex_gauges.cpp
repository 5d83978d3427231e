#include "kelvo/instruments/apex_gauges.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "kelvo/instruments/apex_text.h"

namespace kelvo::apex_instruments {
namespace {

using scene::MeshBounds;
using scene::SceneMaterial;

constexpr float k_deg = 0.017453292519943295f;
const SceneMaterial k_accent{{0.86f, 0.092f, 0.012f, 1.0f}, 0.32f, 0.23f, {0, 0, 0}};

// The labels' ink: as dark as the figures', matte so that the studio's light never greys it out on
// the dial.
SceneMaterial label_ink() { return {{0.012f, 0.013f, 0.014f, 1.0f}, 0.0f, 1.0f, {0, 0, 0}}; }

// A generated mesh as a node and a mesh entry that both carry its name.
void add_generated(scene::RenderableScene& s, const std::string& name, const SceneMaterial& material, const MeshBounds& bounds,
                   bool visible = true) {
    scene::SceneNode node;
    node.id = name;
    s.nodes.push_back(std::move(node));
    scene::SceneMesh m(name, name, name);
    m.material = material;
    m.bounds = bounds;
    m.visible = visible;
    s.meshes.push_back(std::move(m));
}

void paint_from(scene::RenderableScene& s, std::size_t first, const SceneMaterial& material) {
    for (std::size_t i = first; i < s.meshes.size(); ++i) s.meshes[i].material = material;
}

using Result = tl::expected<void, std::string>;

// Leaves out the meshes on the nodes named `node`: a small plate left without its text reads as
// something missing.
void leave_out(scene::RenderableScene& s, const std::string& node) {
    for (auto& m : s.meshes) {
        const auto it = std::find_if(s.nodes.begin(), s.nodes.end(), [&](const auto& n) { return n.id == m.node; });
        if (it != s.nodes.end() && it->name && *it->name == node) m.visible = false;
    }
}

// Whether `step` set any mesh: a label too small to read is left out without a failure.
template <typename F>
tl::expected<bool, std::string> sets_ink(scene::RenderableScene& s, F&& step) {
    const std::size_t before = s.meshes.size();
    if (auto r = step(); !r) return tl::unexpected(r.error());
    return s.meshes.size() > before;
}

// Runs the placements in order; the first failure ends the list.
template <typename... F>
Result all(F&&... steps) {
    Result r;
    ((r ? (r = steps(), 0) : 0), ...);
    return r;
}

// Non-finite inputs count as 0, so no NaN reaches a vertex or an override.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
float map_x(float x) { return 7.09f * finite_or_zero(x) - 4.1f; }
float map_y(float y) { return 1.75f * finite_or_zero(y) - 0.6f; }
constexpr float k_floor = -0.74f;
// How much of its depth a body's dark rim keeps.
constexpr float kFlat = 0.001f;

}  // namespace

namespace {
std::atomic<int> g_rims_covered{0};
}  // namespace

RimsCovered::RimsCovered() { ++g_rims_covered; }
RimsCovered::~RimsCovered() { --g_rims_covered; }
bool rims_covered() { return g_rims_covered.load() > 0; }

void outline_body(scene::RenderableScene& s, const std::string& node, float border, float lift) {
    if (rims_covered()) border = 0.0f;
    std::vector<std::string> ids;
    for (const auto& n : s.nodes)
        if (n.name && *n.name == node) ids.push_back(n.id);
    const std::size_t count = s.meshes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (std::find(ids.begin(), ids.end(), s.meshes[i].node) == ids.end() || !s.meshes[i].bounds) continue;
        const auto b = *s.meshes[i].bounds;
        const float w = b.max[0] - b.min[0], h = b.max[1] - b.min[1];
        if (w <= 2.0f * border || h <= 2.0f * border) continue;
        // The copy, a child of the body's node, shrunk about the middle of its bounds.
        scene::SceneNode face;
        face.id = "apex_outline_" + std::to_string(s.nodes.size());
        face.parent = s.meshes[i].node;
        const float sx = 1.0f - 2.0f * border / w, sy = 1.0f - 2.0f * border / h;
        face.transform.scale = {sx, sy, 1.0f};
        face.transform.translation = {(1.0f - sx) * 0.5f * (b.min[0] + b.max[0]), (1.0f - sy) * 0.5f * (b.min[1] + b.max[1]),
                                      lift};
        scene::SceneMesh copy = s.meshes[i];
        copy.id = face.id + "_mesh";
        copy.node = face.id;
        s.nodes.push_back(std::move(face));
        // Black and fully metallic, so that it reflects nothing of the studio: a lit dark grey would
        // not stand out from mid-grey footage.
        s.meshes[i].material = SceneMaterial{{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 1.0f, {0, 0, 0}};
        // Flattened onto the body's front: seen edge-on, its sides would catch the studio's light
        // (every surface reflects at a grazing angle) as a light line outside the rim.
        scene::SceneNode rim;
        rim.id = "apex_rim_" + std::to_string(s.nodes.size());
        rim.name = node + kRimSuffix;
        rim.parent = s.meshes[i].node;
        rim.transform.scale = {1.0f, 1.0f, kFlat};
        rim.transform.translation = {0.0f, 0.0f, (1.0f - kFlat) * b.max[2]};
        s.meshes[i].node = rim.id;
        s.nodes.push_back(std::move(rim));
        s.meshes.push_back(std::move(copy));
    }
}

float rim_width(float modelled, float least, float pixel) {
    const float kept = least > 0.0f ? std::min(modelled, 0.14f * least) : modelled;
    return pixel > 0.0f ? std::max(kept, 1.25f * pixel) : kept;
}

const char* asset_folder(ApexInstrumentKind kind) {
    switch (kind) {
        case ApexInstrumentKind::Elevation: return "gltf/apex_instruments/elevation";
        case ApexInstrumentKind::Power: return "gltf/apex_instruments/power";
        case ApexInstrumentKind::HeartRate: return "gltf/apex_instruments/heart_rate";
        case ApexInstrumentKind::Cadence: return "gltf/apex_instruments/cadence";
    }
    return "";
}

float effective_maximum(const ApexMetricFrame& m) { return m.maximum > 0.0f && std::isfinite(m.maximum) ? m.maximum : 600.0f; }

float metric_fraction(const ApexMetricFrame& m) {
    if (!m.value || !std::isfinite(*m.value)) return 0.0f;
    return std::clamp(*m.value / effective_maximum(m), 0.0f, 1.0f);
}

std::string metric_value_text(const ApexMetricFrame& m) {
    if (!m.value || !std::isfinite(*m.value)) return "--";
    return whole_number(std::max(*m.value, 0.0f));
}

std::vector<std::string> metric_text_key(const ApexMetricFrame& m) {
    return {metric_value_text(m), shortest_float(effective_maximum(m))};
}

MeshBuilder progress_arc(float fraction, std::uint32_t count, float start_degrees, float inner, float outer, float z) {
    MeshBuilder b;
    const float A = fraction * static_cast<float>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const float a0 = (start_degrees - std::min(A, static_cast<float>(i))) * k_deg;
        const float a1 = (start_degrees - std::min(A, static_cast<float>(i + 1))) * k_deg;
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        b.push_quad({{{inner * c0, inner * s0, z},
                      {inner * c1, inner * s1, z},
                      {outer * c1, outer * s1, z},
                      {outer * c0, outer * s0, z}}},
                    {0, 0, 1});
    }
    return b;
}

namespace {
// An arc's width: as modelled, but about 2.5 px at least where a small gauge would draw a hairline.
float arc_width(float modelled, float least) { return std::max(modelled, 2.5f / (9.0f * kGlyphMargin) * least); }
}  // namespace

namespace {

// The lowest point of each body and the band plate's sides (model units).
struct BandRoom {
    float body_bottom;
    float x0, x1;
};
BandRoom band_room(ApexInstrumentKind kind) {
    switch (kind) {
        case ApexInstrumentKind::Elevation: return {-1.35f, -4.75f, 3.12f};
        case ApexInstrumentKind::HeartRate: return {-1.5f, -2.0f, 2.4f};
        default: return {-2.42f, -2.1f, 2.1f};
    }
}
// The plate's share of the least capital: the capitals and room over and under them.
constexpr float kPlatePad = 0.55f;
constexpr float kPlateHeight = 1.0f + 2.0f * kPlatePad;
// From the body's foot to the plate's top, clear of the body's rim and shadow.
constexpr float kPlateDrop = 0.25f;

MeshBuilder flat_rect(float x0, float y0, float x1, float y1, float z) {
    MeshBuilder b;
    b.push_quad({{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}}, {0, 0, 1});
    return b;
}

// The heart rate's value and unit: on one line the two may run the step's width (-1.9..2.3)
// about the value's middle, clear of its ends.
constexpr float kHeartValueX = 0.25f, kHeartUnitSize = 0.18f, kHeartUnitWidth = 0.68f;
float heart_rate_line(float least) { return 2.0f * (std::min(kHeartValueX + 1.9f, 2.3f - kHeartValueX) - kStackGap * least); }

}  // namespace

float heart_rate_line_clearance(const scene::RenderableScene& model, float least) {
    if (!(least > 0.0f)) return INFINITY;
    // The widest rate of three figures a rider reaches: a hundred and the two widest figures.
    char widest = '0';
    for (char d = '1'; d <= '9'; ++d)
        if (glyph_width(model, static_cast<char32_t>(d)) > glyph_width(model, static_cast<char32_t>(widest))) widest = d;
    const std::string rate{'1', widest, widest};
    const float step = 2.0f * std::min(kHeartValueX + 1.9f, 2.3f - kHeartValueX);
    return 0.5f * (step - least_line_width(model, rate, "BPM", kHeartUnitSize, kHeartUnitWidth, least)) / least;
}

std::optional<std::array<float, 4>> title_plate(ApexInstrumentKind kind, float least, const std::optional<TitleBand>& band) {
    if (!band || !(least > 0.0f)) return std::nullopt;
    const auto room = band_room(kind);
    const float top = room.body_bottom - kPlateDrop * least;
    const float bottom = top - kPlateHeight * least;
    if (bottom < band->bottom + 0.1f * least) return std::nullopt;
    return std::array<float, 4>{room.x0, bottom, room.x1, top};
}

namespace power {
NamedMesh progress_geometry(const ApexMetricFrame& m, float least) {
    return {"apex_power_progress",
            progress_arc(metric_fraction(m), 180, 205.0f, 1.805f - arc_width(0.05f, least), 1.805f, 0.045f)};
}
}  // namespace power

namespace cadence {
NamedMesh progress_geometry(const ApexMetricFrame& m, float least) {
    return {"apex_cadence_progress",
            progress_arc(metric_fraction(m), 80, 90.0f, 1.535f - arc_width(0.025f, least), 1.535f, 0.105f)};
}
}  // namespace cadence

namespace elevation {

std::vector<NamedMesh> terrain_geometry(const ApexElevationFrame& f) {
    std::vector<std::array<float, 2>> pts = f.points;
    if (pts.size() < 2) pts = {{0, 0}, {1, 0}};
    const float p = std::clamp(finite_or_zero(f.progress), 0.0f, 1.0f);
    NamedMesh terrain{"apex_terrain", {}}, complete{"apex_complete", {}}, upcoming{"apex_upcoming", {}};
    const auto starts_run = [&](std::size_t i) {
        return std::binary_search(f.segment_starts.begin(), f.segment_starts.end(), static_cast<std::uint32_t>(i));
    };
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
        const auto& a = pts[k];
        const auto& b = pts[k + 1];
        const Vec2 A{map_x(a[0]), map_y(a[1])};
        const bool starts = starts_run(k + 1);
        const Vec2 B = starts ? A : Vec2{map_x(b[0]), map_y(b[1])};
        // Only a run's own ends are walls: between two slabs of one run the solid goes on.
        const bool continued_before = k > 0 && !starts_run(k);
        const bool continued_after = k + 2 < pts.size() && !starts;
        terrain.mesh.push_profile_slab(A, B, k_floor, !continued_before, !continued_after);
        const float ax = finite_or_zero(a[0]), dx = finite_or_zero(b[0]) - ax;
        const float t = dx > 0.0f ? std::clamp((p - ax) / dx, 0.0f, 1.0f) : 0.0f;
        const Vec2 U{A[0] + (B[0] - A[0]) * t, A[1] + (B[1] - A[1]) * t};
        complete.mesh.push_raised_line(A, U);
        upcoming.mesh.push_raised_line(U, B);
    }
    std::vector<NamedMesh> out;
    out.push_back(std::move(terrain));
    out.push_back(std::move(complete));
    out.push_back(std::move(upcoming));
    return out;
}

std::vector<std::string> text_key(const ApexElevationFrame& f) {
    std::vector<std::string> key{format_elevation(f.elevation), f.elevation_unit, f.distance_unit,
                                 f.points.size() >= 2 ? "true" : "false"};
    key.insert(key.end(), f.axis_labels.begin(), f.axis_labels.end());
    return key;
}

// How much of its modelled width (from its start at -4.1) the profile keeps; its marker follows it.
float profile_share(const scene::RenderableScene& s) {
    const auto it = std::find_if(s.nodes.begin(), s.nodes.end(), [](const auto& n) { return n.id == "apex_terrain"; });
    return it != s.nodes.end() ? it->transform.scale[0] : 1.0f;
}

// Stretches the node named `node` along x by `by`, the line x = `right` kept where it stands.
void stretch_left(scene::RenderableScene& s, const std::string& node, float right, float by) {
    for (auto& n : s.nodes) {
        if (!n.name || *n.name != node) continue;
        auto m = n.local_matrix();
        // x' = by x + right (1 - by), before the node's own placing: its matrix's first row.
        for (const int col : {0, 1, 2, 3}) m[col * 4] *= by;
        m[12] += right * (1.0f - by);
        n.matrix = m;
    }
}

// Without `titled` the title and the axis stand in the band under the plate.
Result build_scene(scene::RenderableScene& s, const scene::RenderableScene& model, const ApexElevationFrame& f, float least,
                   bool titled) {
    const bool visible = f.points.size() >= 2;
    const MeshBounds bounds{{-4.1f, k_floor, -0.06f}, {2.99f, 1.15f, 0.115f}};
    add_generated(s, "apex_terrain", {{0.008f, 0.009f, 0.01f, 1.0f}, 0.12f, 0.8f, {0, 0, 0}}, bounds, visible);
    add_generated(s, "apex_complete", k_accent, bounds, visible);
    add_generated(s, "apex_upcoming", {{0.86f, 0.82f, 0.73f, 1.0f}, 0.28f, 0.28f, {0, 0, 0}}, bounds, visible);
    // The value's plate (3.15..5.05) holds the widest height its unit writes ("88,888" feet, "8,888"
    // metres) at the least capital with its figures' shape and the stacked texts' gap either side;
    // where it cannot, it grows to the left over the profile's end, and the profile ends as much
    // sooner, so that one height and the next keep the same picture.
    const std::string widest = f.elevation_unit == "FT" ? "88,888" : "8,888";
    const float wanted = least > 0.0f ? least_text_width(model, widest, least) + 2.0f * kStackGap * least : 0.0f;
    const float grown = std::max(wanted - 1.9f, 0.0f);
    if (grown > 0.0f) {
        const float share = (2.99f - grown + 4.1f) / 7.09f;
        for (auto& n : s.nodes)
            if (n.id == "apex_terrain" || n.id == "apex_complete" || n.id == "apex_upcoming") {
                n.transform.scale[0] = share;
                n.transform.translation[0] = -4.1f * (1.0f - share);
            }
        stretch_left(s, "Plates", 5.05f, (1.9f + grown) / 1.9f);
        stretch_left(s, "Title_plate", 5.05f, (1.9f + grown) / 1.9f);
    }
    const float plate_middle = 4.1f - 0.5f * grown;
    auto r = all(
        [&] {
            // Both stand on the value's plate (-0.64..1.2), in its middle: the unit, raised to stay
            // legible, also rises to keep its shadow clear of the title's raised plate under it, and the
            // value over it.
            const float unit_y = std::max(-0.49f, -0.64f + 0.75f * least);
            // Grown, the plate holds the value in its middle.
            return place_value_over_unit(s, model, format_elevation(f.elevation),
                                         {grown > 0.0f ? plate_middle : 4.02f, -0.12f, 0.105f}, 0.62f,
                                         1.52f + grown, f.elevation_unit, {4.38f - 0.5f * grown, unit_y, 0.105f}, 0.25f, 0.6f,
                                         least, StackRoom{unit_y - kStackGap * least, 1.2f, 0.0f, true});
        },
        [&] {
            if (!titled) return Result{};
            auto t = sets_ink(s, [&] {
                return place_label(s, model, "ELEVATION", {plate_middle - 0.07f, -0.87f, 0.215f}, 0.155f, 1.05f + grown, least);
            });
            if (!t) return Result{tl::unexpected(t.error())};
            if (!*t) leave_out(s, "Title_plate");
            return Result{};
        });
    if (!r) return r;
    // The band under the plate carries the title and the axis: their plates on the body stay empty.
    if (!titled) {
        leave_out(s, "Title_plate");
        leave_out(s, "Axis_bar");
        return r;
    }
    const std::size_t axis_first = s.meshes.size();
    for (std::size_t i = 0; i < std::min<std::size_t>(f.axis_labels.size(), 4); ++i) {
        const float x = profile_share(s) * 7.09f * static_cast<float>(i) / 4.0f - 4.1f;
        if (auto t = place_label(s, model, f.axis_labels[i], {x, -1.035f, 0.105f}, 0.18f, 1.15f, least); !t) return t;
    }
    if (auto t = place_label(s, model, f.distance_unit, {profile_share(s) * 7.09f - 4.1f, -1.035f, 0.105f}, 0.18f, 0.5f, least); !t)
        return t;
    if (s.meshes.size() == axis_first) leave_out(s, "Axis_bar");
    paint_from(s, axis_first, {{0.018f, 0.019f, 0.02f, 1.0f}, 0.0f, 1.0f, {0, 0, 0}});
    return {};
}

std::vector<MeshInstanceOverride> live_overrides(const scene::RenderableScene& s, const ApexElevationFrame& f) {
    const bool placed = f.position && std::isfinite(*f.position);
    const float X = placed ? profile_share(s) * (map_x(*f.position) + 4.1f) - 4.1f : -4.1f;
    const float Y = map_y(f.marker_height);
    const float c = f.points.size() >= 2 && placed ? 1.0f : 0.0f;
    auto out = render::collect_matching_nodes(s, "Live_marker", {X, Y, 0}, {c, c, c});
    auto cursor = render::collect_matching_nodes(s, "Live_cursor", {X, k_floor, 0}, {c, std::max(Y - k_floor, 0.0f) * c, c});
    out.insert(out.end(), cursor.begin(), cursor.end());
    return out;
}

}  // namespace elevation

std::vector<NamedMesh> generate_geometry(const ApexInstrumentFrame& frame, float least, const std::optional<TitleBand>& band,
                                         float pixel) {
    std::vector<NamedMesh> out;
    if (const auto* p = std::get_if<ApexPowerFrame>(&frame))
        out.push_back(power::progress_geometry(p->metric, least));
    else if (const auto* c = std::get_if<ApexCadenceFrame>(&frame))
        out.push_back(cadence::progress_geometry(c->metric, least));
    else if (const auto* e = std::get_if<ApexElevationFrame>(&frame))
        out = elevation::terrain_geometry(*e);
    if (const auto r = title_plate(kind_of(frame), least, band)) {
        // A dark rim round a light face, as the bodies have, so that the plate stands out of any footage.
        const float rim = rims_covered() ? 0.0f : rim_width(0.1f, least, pixel);
        out.push_back({"apex_title_rim", flat_rect((*r)[0] - rim, (*r)[1] - rim, (*r)[2] + rim, (*r)[3] + rim, 0.0f)});
        out.push_back({"apex_title_face", flat_rect((*r)[0], (*r)[1], (*r)[2], (*r)[3], 0.004f)});
    }
    return out;
}

std::vector<std::string> text_key(const ApexInstrumentFrame& frame) {
    if (const auto* p = std::get_if<ApexPowerFrame>(&frame)) return metric_text_key(p->metric);
    if (const auto* h = std::get_if<ApexHeartRateFrame>(&frame)) return metric_text_key(h->metric);
    if (const auto* c = std::get_if<ApexCadenceFrame>(&frame)) {
        auto key = metric_text_key(c->metric);
        key.push_back(c->unit);
        return key;
    }
    return elevation::text_key(std::get<ApexElevationFrame>(frame));
}

namespace {

// The material of the first mesh on a node named `node`: the body's own face.
SceneMaterial face_of(const scene::RenderableScene& s, const std::string& node) {
    for (const auto& m : s.meshes) {
        const auto it = std::find_if(s.nodes.begin(), s.nodes.end(), [&](const auto& n) { return n.id == m.node; });
        if (it != s.nodes.end() && it->name && *it->name == node && m.material) return *m.material;
    }
    return {{0.26f, 0.255f, 0.245f, 1.0f}, 0.0f, 0.5f, {0, 0, 0}};
}

// The power dial's scale at its two ends, where the ring of figures modelled round it cannot be
// read, each with capitals `least` tall. The maximum stands under the arc's end, over the value's
// window, right of the hub where it fits so (else over the hub's place, the hub then left out, or
// condensed in the room left). The "0" stands under the arc's start, or where the dial's edge
// leaves it no room there but within a word's space of the window (it would read as part of the
// value), inside the arc at the left of the maximum's row, where the needle from the hub would
// sweep across it. Each keeps a gap of 0.4 of the least capital from the window and the arc, more
// from the dial's edge, the two a word's space (the least capital) apart, and is left out where it
// has no such room.
using Box = std::array<float, 4>;
struct ScaleEnds {
    std::optional<Box> high;  // the maximum's rectangle (x0, y0, x1, y1)
    bool low_inside = false;  // the "0" inside the arc
};
tl::expected<ScaleEnds, std::string> place_scale_ends(scene::RenderableScene& s, const scene::RenderableScene& model,
                                                      const std::string& low, const std::string& high, float least) {
    constexpr float dial = 2.3f, outer = 1.805f, window_left = -0.92f, window_top = -0.48f, hub = 0.12f;
    const float gap = 0.4f * least, size = least / kGlyphCapHeight;
    // The bezel's light ring turns away from the camera: the dial's edge keeps the stacked texts' gap.
    const float inner = outer - arc_width(0.05f, least), edge = dial - kStackGap * least;
    const std::size_t first = s.meshes.size();
    ScaleEnds ends;
    // The maximum's row. The letters' sides and shadows are seen to their right, and the window's
    // raised lip over its top: the far end and the foot keep more room.
    const float bottom = window_top + 0.7f * least, top = bottom + least, far = dial - 0.8f * least;
    const float y = std::max(std::abs(top), std::abs(bottom));
    const float right = y < far ? std::sqrt(far * far - y * y) : 0.0f;
    // From the arc's inside on the row's left.
    float left = y < inner ? gap - std::sqrt(inner * inner - y * y) : 0.0f;
    if (const float w = least_text_width(model, low, least); w > 0.0f) {
        const float low_top = outer * std::sin(205.0f * k_deg) - gap, low_bottom = low_top - least;
        const float under = 0.5f * (inner + outer) * std::cos(205.0f * k_deg) - 0.5f * w;
        const float x = low_bottom > -edge ? std::max(under, -std::sqrt(edge * edge - low_bottom * low_bottom)) : 0.0f;
        if (low_bottom > -edge && x + w <= window_left - least) {
            if (auto t = place_text(s, model, low, {x + 0.5f * w, low_bottom, 0.06f}, size, w, least); !t)
                return tl::unexpected(t.error());
        } else if (left < 0.0f && left + w + least <= right) {
            if (auto t = place_text(s, model, low, {left + 0.5f * w, bottom, 0.06f}, size, w, least); !t)
                return tl::unexpected(t.error());
            ends.low_inside = true;
            left += w + least;
        }
    }
    // The arc's end (its inner corner at 25 degrees) stands over the maximum.
    if (top <= inner * std::sin(25.0f * k_deg) - gap) {
        const float w = least_text_width(model, high, least);
        if (w > 0.0f && w <= right - left) {
            if (auto t = place_text(s, model, high, {right - 0.5f * w, bottom, 0.06f}, size, w, least); !t)
                return tl::unexpected(t.error());
            ends.high = Box{right - w, bottom, right, top};
        } else if (const float room = right - std::max(left, hub + 1.5f * gap), c = room > 0.0f ? condensed_text_width(model, high, room, least) : 0.0f;
                   c > 0.0f) {
            if (auto t = place_condensed_text(s, model, high, {right - 0.5f * c, bottom, 0.06f}, room, least); !t)
                return tl::unexpected(t.error());
            ends.high = Box{right - c, bottom, right, top};
        }
    }
    paint_from(s, first, label_ink());
    return ends;
}

// The model's needle turns about the hub (radius 0.12) and reaches 1.05 out, 0.045 to either side at
// its foot; at full scale it stands at 25 degrees. Whether, drawn with capitals `least` tall, it
// would come within 0.4 of that of the figure `box` there, or the hub within a capital's height of
// its left, where its dot reads as a decimal point before the figure.
bool needle_crowds(const Box& box, float least) {
    constexpr float reach = 1.05f, half_width = 0.045f, hub = 0.12f;
    const float c = std::cos(25.0f * k_deg), sn = std::sin(25.0f * k_deg);
    float nearest = 1e9f;
    for (int i = 0; i <= 64; ++i) {
        const float r = reach * static_cast<float>(i) / 64.0f, x = r * c, y = r * sn;
        const float dx = std::max({box[0] - x, 0.0f, x - box[2]}), dy = std::max({box[1] - y, 0.0f, y - box[3]});
        nearest = std::min(nearest, std::hypot(dx, dy));
    }
    return nearest < half_width + 0.4f * least || box[0] - hub < least;
}

// Where the needle would crowd the scale's end, it rides the dial's rim instead: a short pointer
// between the arc (1.805 out) and the dial's edge (2.3), marked on the scene by this node.
constexpr const char* kRimNeedle = "apex_power_rim_needle";
constexpr float kRimInner = 1.85f, kRimOuter = 2.25f;

// The band's plate with its rim.
void add_band_plate(scene::RenderableScene& s, const std::array<float, 4>& r, const SceneMaterial& face) {
    const MeshBounds bounds{{r[0] - 0.2f, r[1] - 0.2f, 0.0f}, {r[2] + 0.2f, r[3] + 0.2f, 0.005f}};
    add_generated(s, "apex_title_rim", {{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 1.0f, {0, 0, 0}}, bounds);
    add_generated(s, "apex_title_face", face, bounds);
}

// Where the band plate's texts stand: their baseline. The letters' ink stands a little under it:
// raised by that, they sit in the middle.
float band_baseline(const std::array<float, 4>& r, float least) { return r[1] + (kPlatePad + 0.2f) * least; }

// The band's plate and the title on it: the first of `titles` that fits the plate at the least
// capital, else the last, raised to it.
Result place_band_title(scene::RenderableScene& s, const scene::RenderableScene& model, const std::array<float, 4>& r,
                        const SceneMaterial& face, std::initializer_list<std::string_view> titles, float least) {
    add_band_plate(s, r, face);
    const float width = r[2] - r[0] - 2.0f * kPlatePad * least;
    const float size = least / kGlyphCapHeight;
    std::string_view title = *std::prev(titles.end());
    for (const auto t : titles)
        if (label_fits(model, t, size, width, least)) {
            title = t;
            break;
        }
    const std::size_t first = s.meshes.size();
    const Vec3 at{0.5f * (r[0] + r[2]), band_baseline(r, least), 0.02f};
    if (auto t = place_text(s, model, title, at, size, width, least); !t) return t;
    paint_from(s, first, label_ink());
    return {};
}

// The elevation's band: the distance axis labelled at its two ends, the start under the profile's
// first point and the end with its unit at the plate's right, and the title in the room between
// them (left out where it has none).
Result place_elevation_band(scene::RenderableScene& s, const scene::RenderableScene& model, const std::array<float, 4>& r,
                            const SceneMaterial& face, const ApexElevationFrame& f, float least) {
    add_band_plate(s, r, face);
    const float size = least / kGlyphCapHeight, pad = kPlatePad * least, apart = kStackGap * least;
    const float y = band_baseline(r, least);
    const std::size_t first = s.meshes.size();
    float left = r[0] + pad, right = r[2] - pad;
    // Without a profile there is no distance to label.
    const bool axis = f.points.size() >= 2;
    if (axis && !f.axis_labels.empty()) {
        const std::string& start = f.axis_labels.front();
        const float w = least_text_width(model, start, least);
        const float x = std::max(-4.1f, left + 0.5f * w);
        if (auto t = place_text(s, model, start, {x, y, 0.02f}, size, w, least); !t) return t;
        left = x + 0.5f * w + 2.0f * apart;
    }
    if (axis && f.axis_labels.size() >= 2) {
        const float unit_w = least_text_width(model, f.distance_unit, least);
        if (auto t = place_text(s, model, f.distance_unit, {right - 0.5f * unit_w, y, 0.02f}, size, unit_w, least); !t) return t;
        const std::string& end = f.axis_labels.back();
        const float w = least_text_width(model, end, least);
        const float x = right - unit_w - 2.0f * apart - 0.5f * w;  // a word's space before the unit
        if (auto t = place_text(s, model, end, {x, y, 0.02f}, size, w, least); !t) return t;
        right = x - 0.5f * w - 2.0f * apart;
    }
    const std::string_view title = "ELEVATION";
    if (const float w = least_text_width(model, title, least); w > 0.0f && w <= right - left)
        if (auto t = place_text(s, model, title, {0.5f * (left + right), y, 0.02f}, size, w, least); !t) return t;
    paint_from(s, first, label_ink());
    return {};
}

}  // namespace

Result build_scene(scene::RenderableScene& s, const scene::RenderableScene& model, const ApexInstrumentFrame& frame, float least,
                   const std::optional<TitleBand>& band, float pixel) {
    // A rim of 0.1 model units, or a couple of pixels where the gauge is drawn large.
    const float rim = rim_width(0.1f, least, pixel);
    const auto kind = kind_of(frame);
    const auto plate = title_plate(kind, least, band);
    const SceneMaterial face =
        face_of(s, kind == ApexInstrumentKind::Power || kind == ApexInstrumentKind::Cadence ? "Dial" : "Plate");
    if (const auto* p = std::get_if<ApexPowerFrame>(&frame)) {
        outline_body(s, "Bezel", rim, 0.002f);
        const float M = effective_maximum(p->metric);
        add_generated(s, "apex_power_progress", k_accent, {{-1.81f, -1.81f, 0.04f}, {1.81f, 1.81f, 0.05f}});
        const auto figure = [&](int c) { return whole_number(static_cast<double>(M) * c / 3.0); };
        // As modelled where it can be read (a missing glyph fails there too), else the two ends.
        if (!(least_text_width(model, figure(3), least) > 0.0f) || label_fits(model, figure(3), 0.205f, 0.59f, least)) {
            for (int c = 0; c < 4; ++c) {
                const float th = (205.0f - 60.0f * static_cast<float>(c)) * k_deg;
                if (auto r = place_label(s, model, figure(c), {1.43f * std::cos(th), 1.43f * std::sin(th) - 0.08f, 0.06f}, 0.205f,
                                         0.59f, least);
                    !r)
                    return r;
            }
        } else {
            auto ends = place_scale_ends(s, model, figure(0), figure(3), least);
            if (!ends) return tl::unexpected(ends.error());
            // Drawn this small the needle from the hub would run across the maximum at full scale and
            // the hub stand beside it, or sweep across the "0" inside the arc: the needle rides the
            // rim, and the hub, holding nothing, is left out.
            if (ends->low_inside || (ends->high && needle_crowds(*ends->high, least))) {
                leave_out(s, "Hub");
                scene::SceneNode marker;
                marker.id = kRimNeedle;
                s.nodes.push_back(std::move(marker));
            }
        }
        // The value's window: under y = -0.48, inside the bezel; four figures keep clear of its top.
        // The unit stands left of the window's middle and the pair on one line is narrower than the
        // value alone may be, so that it keeps clear of the window's sides and the bezel's curve.
        // The unit raised to stay legible also rises to keep its shadow clear of the bezel.
        const float unit_y = std::max(-1.88f, -2.1f + least);
        // With no room to stack them, the two on one line run the window's width a quarter of the
        // least capital under their middle, from its left side to the dial's edge, 0.4 of the
        // least capital clear of each as the scale's ends keep (the "W" slants in under its top
        // corners): four figures keep their shape there.
        StackRoom window{unit_y - kStackGap * least, -0.48f, 1.1f};
        if (least > 0.0f) {
            const float middle = 0.5f * (unit_y + window.ceiling - kStackGap * least) - 0.25f * least;
            const float edge = 2.3f - 0.4f * least, left = -0.92f + 0.4f * least;
            const float right = std::sqrt(std::max(edge * edge - middle * middle, 0.0f));
            if (right - left > window.line_width) {
                window.line_width = right - left;
                window.line_middle = 0.5f * (left + right);
            }
        }
        if (auto r = place_value_over_unit(s, model, metric_value_text(p->metric), {0.43f, -1.46f, 0.15f}, 1.3f, 2.0f, "W",
                                           {0.28f, unit_y, 0.15f}, 0.28f, 0.5f, least, window);
            !r)
            return r;
        const std::size_t first = s.meshes.size();
        auto named = plate ? tl::expected<bool, std::string>(false) : sets_ink(s, [&] {
            return place_label(s, model, "POWER", {1.97f, 0.28f, 0.15f}, 0.13f, 0.48f, least);
        });
        if (!named) return tl::unexpected(named.error());
        paint_from(s, first, label_ink());
        if (!*named) leave_out(s, "Nameplate");
        return plate ? place_band_title(s, model, *plate, face, {"POWER"}, least) : Result{};
    }
    if (const auto* h = std::get_if<ApexHeartRateFrame>(&frame)) {
        outline_body(s, "Plate", rim, 0.002f);
        // The camera cuts the plate's foot under its steps (at about y = -1.43): a rim there lies
        // over the steps, across that cut.
        // With a band under it the camera shows the plate's own foot, and its outline rims it.
        for (std::size_t i = 0, n = plate || rims_covered() ? 0 : s.meshes.size(); i < n; ++i) {
            // The plate's dark entries, on their flattened node under the plate's own.
            const auto node_of = [&](const std::string& id) {
                return std::find_if(s.nodes.begin(), s.nodes.end(), [&](const auto& nd) { return nd.id == id; });
            };
            const auto rim_node = node_of(s.meshes[i].node);
            if (rim_node == s.nodes.end() || rim_node->name != std::string("Plate") + kRimSuffix || !rim_node->parent ||
                !s.meshes[i].bounds)
                continue;
            const auto it = node_of(*rim_node->parent);
            if (it == s.nodes.end()) continue;
            const auto b = *s.meshes[i].bounds;
            scene::SceneNode foot;
            foot.id = "apex_outline_" + std::to_string(s.nodes.size());
            foot.parent = it->id;
            const float sy = rim / std::max(b.max[1] - b.min[1], rim);
            foot.transform.scale = {1.0f, sy, 0.1f};
            // Under the cut in the model's frame, in the plate node's own.
            const float node_y = it->local_matrix()[13];
            foot.transform.translation = {0.0f, -1.45f - node_y - sy * b.min[1], 0.19f - 0.1f * b.max[2]};
            scene::SceneMesh bar = s.meshes[i];
            bar.id = foot.id + "_mesh";
            bar.node = foot.id;
            s.nodes.push_back(std::move(foot));
            s.meshes.push_back(std::move(bar));
        }
        // Under the bars (from y = 0.5); the unit shares the nameplate with the title. Where the
        // title is left out, so is the nameplate, and the two stand on the step down to its foot
        // (-1.42), in the middle of it: over its lower half left bare the step read as an empty
        // plate. The camera looks down on the step's raised edge and the texts' shadows fall under
        // them: both take about 0.18 of the room. The unit then rests on the step with the value, its
        // shadow tight under it.
        const bool titled = !plate && label_fits(model, "HEART RATE", 0.15f, 2.4f, least);
        const float floor = titled ? -0.965f : -1.24f;
        const float unit_y = titled ? -0.965f : std::max(-0.965f, floor + kStackGap * least);
        // The value keeps its letters' shape on one line.
        if (auto r = place_value_over_unit(s, model, metric_value_text(h->metric), {kHeartValueX, -0.65f, 0.11f}, 1.3f, 2.7f,
                                           "BPM", {kHeartValueX, unit_y, titled ? 0.18f : 0.11f}, kHeartUnitSize, kHeartUnitWidth,
                                           least, StackRoom{floor, 0.5f, heart_rate_line(least), !titled, false});
            !r)
            return r;
        // The nameplate carries the unit or the title; with neither on it, it is left out.
        if (plate || !titled) leave_out(s, "Nameplate");
        if (plate) return place_band_title(s, model, *plate, face, {"HEART RATE", "HR"}, least);
        const std::size_t first = s.meshes.size();
        if (auto t = place_label(s, model, "HEART RATE", {-0.2f, -1.21f, 0.2f}, 0.15f, 2.4f, least); !t) return t;
        paint_from(s, first, label_ink());
        return {};
    }
    if (const auto* c = std::get_if<ApexCadenceFrame>(&frame)) {
        outline_body(s, "Bezel", rim, 0.002f);
        add_generated(s, "apex_cadence_progress", k_accent, {{0, 0, 0.1f}, {1.54f, 1.54f, 0.11f}});
        // Inside the arc (radius 1.51), the figures' upper corners included, and clear of the marker's track.
        if (auto r = place_value_over_unit(s, model, metric_value_text(c->metric), {0.13f, -0.38f, 0.12f}, 1.65f, 1.9f, c->unit,
                                           {0.11f, -0.91f, 0.12f}, 0.32f, 0.9f, least, StackRoom{-1.3f, 0.8f});
            !r)
            return r;
        if (plate) return place_band_title(s, model, *plate, face, {"CADENCE"}, least);
        const std::size_t first = s.meshes.size();
        // Set round the ring letter by letter; left out where its letters could not be read.
        const std::string_view label = "CADENCE";
        for (std::size_t k = 0; k < label.size() && 0.23f * kGlyphCapHeight >= least; ++k) {
            const float deg = 289.0f + 5.5f * static_cast<float>(k);
            const float th = deg * k_deg;
            if (auto t = place_glyph(s, model, static_cast<char32_t>(label[k]),
                                     {2.12f * std::cos(th), 2.12f * std::sin(th), 0.18f}, 0.23f, 0.84f, label);
                !t)
                return t;
            s.nodes.back().transform.rotation_degrees[2] = deg + 90.0f;
        }
        paint_from(s, first, label_ink());
        return {};
    }
    // The long plate is drawn larger: half the rim keeps it within reach of the light face.
    outline_body(s, "Plate", rim_width(0.05f, least, pixel), 0.002f);
    const auto& e = std::get<ApexElevationFrame>(frame);
    if (auto r = elevation::build_scene(s, model, e, least, !plate); !r || !plate) return r;
    return place_elevation_band(s, model, *plate, face, e, least);
}

std::vector<MeshInstanceOverride> live_overrides(const scene::RenderableScene& s, const ApexInstrumentFrame& frame) {
    auto turned = [](std::vector<MeshInstanceOverride> list, float degrees) {
        for (auto& o : list) o.rotation_z = degrees * k_deg;
        return list;
    };
    if (const auto* p = std::get_if<ApexPowerFrame>(&frame)) {
        const float v = p->metric.value && std::isfinite(*p->metric.value) ? 1.0f : 0.0f;
        const float degrees = 205.0f - 180.0f * metric_fraction(p->metric);
        auto out = turned(render::collect_matching_nodes(s, "Live_needle", {0, 0, 0}, {v, v, v}), degrees);
        if (std::none_of(s.nodes.begin(), s.nodes.end(), [](const auto& n) { return n.id == kRimNeedle; })) return out;
        // On the rim: shortened along its length to the rim's width, half as wide again so that it
        // stands as wide as the arc, and moved out along its turn.
        const float c = std::cos(degrees * k_deg), sn = std::sin(degrees * k_deg);
        for (auto& o : out) {
            const auto& bounds = s.meshes[o.mesh_index].bounds;
            if (!bounds || !(bounds->max[0] > bounds->min[0])) continue;
            const float k = (kRimOuter - kRimInner) / (bounds->max[0] - bounds->min[0]);
            const float along = kRimInner - k * bounds->min[0];
            o.scale[0] *= k;
            o.scale[1] *= 1.5f;
            o.translation = {along * c, along * sn, 0.0f};
        }
        return out;
    }
    if (const auto* c = std::get_if<ApexCadenceFrame>(&frame)) {
        const float v = c->metric.value && std::isfinite(*c->metric.value) ? 1.0f : 0.0f;
        return turned(render::collect_matching_nodes(s, "Live_marker", {0, 0, 0}, {v, v, v}),
                      220.0f - 90.0f * metric_fraction(c->metric));
    }
    if (const auto* h = std::get_if<ApexHeartRateFrame>(&frame)) {
        const float f = metric_fraction(h->metric);
        const float v = h->metric.value && std::isfinite(*h->metric.value) ? 1.0f : 0.0f;
        std::vector<MeshInstanceOverride> out;
        for (int i = 0; i < 6; ++i) {
            const float fi = static_cast<float>(i);
            auto bar = render::collect_matching_nodes(s, "Live_bar_" + std::to_string(i), {0.54f * fi - 1.385f, 0.625f, 0},
                                                      {std::clamp(6.0f * f - fi, 0.0f, 1.0f), 1, 1});
            out.insert(out.end(), bar.begin(), bar.end());
        }
        auto marker = render::collect_matching_nodes(s, "Live_marker", {3.24f * f - 1.4f, 0.61f, 0}, {v, v, v});
        out.insert(out.end(), marker.begin(), marker.end());
        return out;
    }
    return elevation::live_overrides(s, std::get<ApexElevationFrame>(frame));
}

}  // namespace kelvo::apex_instruments
