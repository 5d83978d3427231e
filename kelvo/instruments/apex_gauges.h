#pragma once
// What the Apex gauges show for a frame: generated progress and terrain meshes, the texts that key a
// scene rebuild, the glyph text and generated entries added to the scene, and the per-frame moves
// of the model's "Live_" nodes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kelvo/instruments/apex_frames.h"
#include "kelvo/instruments/mesh_builder.h"
#include "kelvo/render/mesh_instances.h"
#include "kelvo/scene/scene.h"

namespace kelvo::apex_instruments {

using instruments::MeshBuilder;
using instruments::Vec2;
using render::MeshInstanceOverride;

// "gltf/apex_instruments/<kind>".
const char* asset_folder(ApexInstrumentKind kind);

struct NamedMesh {
    std::string name;
    MeshBuilder mesh;
};

// M: the maximum when above zero and finite, else 600.
float effective_maximum(const ApexMetricFrame& m);
// clamp(value / M, 0, 1) for a finite value, else 0.
float metric_fraction(const ApexMetricFrame& m);
// Whole number of max(value, 0), or "--".
std::string metric_value_text(const ApexMetricFrame& m);
// [value text, M in shortest form].
std::vector<std::string> metric_text_key(const ApexMetricFrame& m);

// The room the camera shows under the body where the look's rectangle is taller than the model
// (model units, bottom to top). A title too small to read on its modelled plate stands there, on a
// plate of its own, at the least legible size.
struct TitleBand {
    float bottom = 0.0f;
    float top = 0.0f;
};
// The title plate's rectangle in the band (x0, y0, x1, y1), none where the band has no room for
// a title of capitals `least` tall.
std::optional<std::array<float, 4>> title_plate(ApexInstrumentKind kind, float least, const std::optional<TitleBand>& band);

// How far the widest heart rate of three figures a rider reaches and its unit, on one line with
// the value's capitals `least` tall (model units), stand clear of the ends of the step they stand
// on, either side, as a share of `least` (under 0: past them).
float heart_rate_line_clearance(const scene::RenderableScene& model, float least);

// The generated meshes of a frame (power and cadence arcs, elevation terrain and lines; none for
// heart rate; the title plate and its rim where a band holds one). Counts depend only on the kind,
// the number of points and the band. Where the texts' least capital `least` (model units) tells the
// pixel's size, an arc is never thinner than a few pixels.
// `pixel`: a pixel of the file in model units (0: unknown).
std::vector<NamedMesh> generate_geometry(const ApexInstrumentFrame& frame, float least = 0.0f,
                                         const std::optional<TitleBand>& band = std::nullopt, float pixel = 0.0f);
std::vector<std::string> text_key(const ApexInstrumentFrame& frame);
// Adds generated entries and glyph text; the only failure is a missing glyph. No value or unit is
// drawn with capitals lower than `least` (model units); a label that cannot be that tall in its
// room is left out.
// With a band that holds a title plate, the title stands on it and not on the body.
tl::expected<void, std::string> build_scene(scene::RenderableScene& scene, const scene::RenderableScene& model,
                                            const ApexInstrumentFrame& frame, float least = 0.0f,
                                            const std::optional<TitleBand>& band = std::nullopt, float pixel = 0.0f);
std::vector<MeshInstanceOverride> live_overrides(const scene::RenderableScene& scene, const ApexInstrumentFrame& frame);

namespace power {
NamedMesh progress_geometry(const ApexMetricFrame& m, float least = 0.0f);
}
namespace cadence {
NamedMesh progress_geometry(const ApexMetricFrame& m, float least = 0.0f);
}
namespace elevation {
// Terrain, completed line, upcoming line.
std::vector<NamedMesh> terrain_geometry(const ApexElevationFrame& f);
std::vector<std::string> text_key(const ApexElevationFrame& f);
}  // namespace elevation

// Over a bright picture a light bezel or plate would melt into it: the body's entries on the node
// named `node` print dark, flattened onto its front under a child node named `node` + "_rim", and a
// light copy `border` (model units) smaller all round lies on them, lifted by `lift`, so the body
// keeps a dark rim at its outline.
inline constexpr const char* kRimSuffix = "_rim";
void outline_body(scene::RenderableScene& scene, const std::string& node, float border, float lift);
// The rim's width: `modelled` (model units), but no wider than a couple of pixels where the texts'
// least capital `least` tells the pixel's size, so that over dark footage the light face lies
// within a glance of the outline; never under a pixel and a quarter of the file, where `pixel`
// (model units) tells its size, as every element's casing: a thinner rim the picture's smoothing
// spreads into the footage.
float rim_width(float modelled, float least, float pixel = 0.0f);
// For checks: every body's light face covers its whole outline, so that a picture drawn so differs
// from the usual one by the dark rims alone. Off unless a check turns it on; it holds for every
// thread while it lives.
class RimsCovered {
public:
    RimsCovered();
    ~RimsCovered();
    RimsCovered(const RimsCovered&) = delete;
    RimsCovered& operator=(const RimsCovered&) = delete;
};
[[nodiscard]] bool rims_covered();

// The arc of `count` quads from `start` degrees clockwise by fraction x count degrees.
MeshBuilder progress_arc(float fraction, std::uint32_t count, float start_degrees, float inner, float outer, float z);

}  // namespace kelvo::apex_instruments
