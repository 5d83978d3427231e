/*
 * Holds one layer as plain value types that compare member by member, plus the spec functions
 * through which the json layer reads them. Layers refer to parents, children, assets and systems
 * by id strings, not pointers, so a value can exist with ids that lead nowhere until validation
 * looks them up. The two variants decide which fields a layer or binding has; their alternatives
 * must stay in the order of the name lists in the matching tagged_spec functions.
 */
#pragma once
// Layers: the drawn parts of an overlay, with their kind (merged into the layer's map),
// placement, time window, blend mode, per-layer parameters and telemetry bindings.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kelvo/overlay_dsl/parameter_value.h"
#include "kelvo/overlay_dsl/scene_records.h"
#include "kelvo/overlay_dsl/schema.h"

namespace kelvo::overlay_dsl {

// ---- bindings -------------------------------------------------------------------------------

struct TelemetrySource {
    // Must be one of the telemetry input keys, such as telemetry.speed_ratio; blank or unknown
    // keys are reported by validation.
    std::string field;
    bool operator==(const TelemetrySource&) const = default;
};
struct ParameterSource {
    std::string parameter;
    bool operator==(const ParameterSource&) const = default;
};
struct ExpressionSource {
    std::string expression;
    bool operator==(const ExpressionSource&) const = default;
};
// Where a driven value comes from; always merged into the record that holds it (tag `source`).
using BindingSource = std::variant<TelemetrySource, ParameterSource, ExpressionSource>;

struct TelemetryBinding {
    // Path of the layer property to drive. Validation requires it to be non-blank but doesn't
    // resolve it.
    std::string target;
    // A default-constructed binding holds the first alternative, a TelemetrySource with an empty
    // field, which validation reports.
    BindingSource source;
    std::optional<ParameterValue> fallback;
    bool operator==(const TelemetryBinding&) const = default;
};

// ---- placement and timing -------------------------------------------------------------------

struct LayerTransform {
    // These initial values matter for documents too, as the spec marks each transform key as
    // defaulted.
    Vec3 position{0.5f, 0.5f, 0.0f};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Vec3 rotation_degrees{0.0f, 0.0f, 0.0f};
    Vec3 anchor{0.5f, 0.5f, 0.0f};
    // Valid from 0 to 1, both ends included.
    float opacity = 1.0f;
    // Floats compare by value, so a transform whose opacity is NaN is not equal even to itself.
    bool operator==(const LayerTransform&) const = default;
};

struct LayerTiming {
    double start_seconds = 0.0;
    // Empty means no duration was given, which validation accepts; a given one must be finite and
    // above zero, so 0 is not a way to say unlimited.
    std::optional<double> duration_seconds;
    float stretch = 1.0f;
    bool operator==(const LayerTiming&) const = default;
};

enum class BlendMode : std::uint8_t { Normal, Add, Multiply, Screen };
// Texts are in enumerator order, so Add, value 1, pairs with "add" at index 1. Change both lists
// together.
inline constexpr std::string_view kBlendModeTexts[] = {"normal", "add", "multiply", "screen"};
constexpr json::EnumTable<BlendMode> enum_table(BlendMode) { return {"BlendMode", kBlendModeTexts}; }

enum class LayerShapeKind : std::uint8_t { Rect, Ellipse, Line, Polyline, Polygon, Path };
// Same pairing by position as for the blend modes.
inline constexpr std::string_view kLayerShapeKindTexts[] = {"rect", "ellipse", "line", "polyline", "polygon", "path"};
constexpr json::EnumTable<LayerShapeKind> enum_table(LayerShapeKind) { return {"LayerShapeKind", kLayerShapeKindTexts}; }

// ---- kinds ------------------------------------------------------------------------------------

struct GroupLayer {
    // Ids of other layers; each must exist in the document, in any order.
    std::vector<std::string> children;
    bool operator==(const GroupLayer&) const = default;
};
struct ShapeLayer {
    LayerShapeKind shape = LayerShapeKind::Rect;
    bool operator==(const ShapeLayer&) const = default;
};
struct TextLayer {
    std::string text;
    bool operator==(const TextLayer&) const = default;
};
struct ImageLayer {
    // Id of an image or a texture asset; Lottie and glTF layers accept just their own asset kind.
    std::string asset;
    bool operator==(const ImageLayer&) const = default;
};
struct LottieLayer {
    std::string asset;
    bool operator==(const LottieLayer&) const = default;
};
struct GltfMeshLayer {
    std::string asset;
    std::optional<std::string> node;
    bool operator==(const GltfMeshLayer&) const = default;
};
struct KelvoRecipeLayer {
    std::string recipe;
    bool operator==(const KelvoRecipeLayer&) const = default;
};
struct VfxSystemLayer {
    std::string system;
    bool operator==(const VfxSystemLayer&) const = default;
};
struct CameraLayer {
    CameraProjection projection;
    bool operator==(const CameraLayer&) const = default;
};
struct LightLayer {
    LightKind light;
    bool operator==(const LightLayer&) const = default;
};
using OverlayLayerKind = std::variant<GroupLayer, ShapeLayer, TextLayer, ImageLayer, LottieLayer, GltfMeshLayer, KelvoRecipeLayer,
                                      VfxSystemLayer, CameraLayer, LightLayer>;

struct OverlayLayer {
    std::string id;
    std::optional<std::string> name;
    // Starts out as a GroupLayer without children, the variant's first alternative.
    OverlayLayerKind kind;
    std::optional<std::string> parent;
    bool visible = true;
    LayerTransform transform;
    LayerTiming timing;
    BlendMode blend_mode = BlendMode::Normal;
    // Free-form keys; a text value under a key ending in _asset must be an existing asset id.
    ParameterValue::Map parameters;
    std::vector<TelemetryBinding> bindings;
    bool operator==(const OverlayLayer&) const = default;
};

// Overloads are chosen by pointer type, so a new record type needs one here and its definition in
// the source file.
const json::RecordSpec<TelemetrySource>& record_spec(const TelemetrySource*);
const json::RecordSpec<ParameterSource>& record_spec(const ParameterSource*);
const json::RecordSpec<ExpressionSource>& record_spec(const ExpressionSource*);
const json::TaggedSpec& tagged_spec(const BindingSource*);
const json::RecordSpec<TelemetryBinding>& record_spec(const TelemetryBinding*);
const json::RecordSpec<LayerTransform>& record_spec(const LayerTransform*);
const json::RecordSpec<LayerTiming>& record_spec(const LayerTiming*);
const json::RecordSpec<GroupLayer>& record_spec(const GroupLayer*);
const json::RecordSpec<ShapeLayer>& record_spec(const ShapeLayer*);
const json::RecordSpec<TextLayer>& record_spec(const TextLayer*);
const json::RecordSpec<ImageLayer>& record_spec(const ImageLayer*);
const json::RecordSpec<LottieLayer>& record_spec(const LottieLayer*);
const json::RecordSpec<GltfMeshLayer>& record_spec(const GltfMeshLayer*);
const json::RecordSpec<KelvoRecipeLayer>& record_spec(const KelvoRecipeLayer*);
const json::RecordSpec<VfxSystemLayer>& record_spec(const VfxSystemLayer*);
const json::RecordSpec<CameraLayer>& record_spec(const CameraLayer*);
const json::RecordSpec<LightLayer>& record_spec(const LightLayer*);
const json::TaggedSpec& tagged_spec(const OverlayLayerKind*);
const json::RecordSpec<OverlayLayer>& record_spec(const OverlayLayer*);

}  // namespace kelvo::overlay_dsl
