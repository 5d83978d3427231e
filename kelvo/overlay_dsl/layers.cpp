/*
 * Describes to the json layer how the layer types map to keys. Each record_spec or tagged_spec
 * overload returns a table for one type, listing its members with their keys and with what applies
 * when a key is missing. The tables nest by type: OverlayLayer names the tagged kind, whose
 * alternatives have specs of their own, and its bindings lead to TelemetryBinding and on to
 * BindingSource. Values live in the structs and their rules are checked elsewhere; this code holds
 * just names and structure, so renaming a key here changes the accepted document format.
 */
#include "kelvo/overlay_dsl/layers.h"

namespace kelvo::overlay_dsl {

using json::field;
using json::TaggedCodec;
using enum json::Missing;

// The pointer parameter is unnamed and unread; its type alone selects the overload, so a null
// pointer will do. The function-local static is built on the first call, once even with several
// threads, and the returned reference stays valid afterwards. The other specs follow the same
// pattern.
const json::RecordSpec<TelemetrySource>& record_spec(const TelemetrySource*) {
    static const json::RecordSpec<TelemetrySource> spec{
        "variant BindingSource::Telemetry", {field<&TelemetrySource::field>("field")}, kRecord};
    return spec;
}

const json::RecordSpec<ParameterSource>& record_spec(const ParameterSource*) {
    static const json::RecordSpec<ParameterSource> spec{
        "variant BindingSource::Parameter", {field<&ParameterSource::parameter>("parameter")}, kRecord};
    return spec;
}

const json::RecordSpec<ExpressionSource>& record_spec(const ExpressionSource*) {
    static const json::RecordSpec<ExpressionSource> spec{
        "variant BindingSource::Expression", {field<&ExpressionSource::expression>("expression")}, kRecord};
    return spec;
}

// The names stand in the order of the BindingSource alternatives: telemetry is index 0, parameter
// 1, expression 2. Nothing but the position ties a name to its type here, so a change to the
// variant's order must be repeated in this list.
const json::TaggedSpec& tagged_spec(const BindingSource*) {
    static constexpr std::string_view names[] = {"telemetry", "parameter", "expression"};
    static const json::TaggedSpec spec{"BindingSource", "source", names};
    return spec;
}

// The source is merged, so its tag and its own field sit beside target in one map: source set to
// telemetry, then field. A new source field must therefore not be called target, source or
// fallback.
const json::RecordSpec<TelemetryBinding>& record_spec(const TelemetryBinding*) {
    static const json::RecordSpec<TelemetryBinding> spec{
        "TelemetryBinding",
        {
            field<&TelemetryBinding::target>("target"),
            json::merged_field<&TelemetryBinding::source, TaggedCodec<BindingSource>>("source"),
            field<&TelemetryBinding::fallback>("fallback", defaulted),
        },
        kMapRecord};
    return spec;
}

// Each placement key is marked defaulted, so a layer can state just the ones it changes; the
// initial values are those in the LayerTransform struct.
const json::RecordSpec<LayerTransform>& record_spec(const LayerTransform*) {
    static const json::RecordSpec<LayerTransform> spec{
        "LayerTransform",
        {
            field<&LayerTransform::position>("position", defaulted),
            field<&LayerTransform::scale>("scale", defaulted),
            field<&LayerTransform::rotation_degrees>("rotation_degrees", defaulted),
            field<&LayerTransform::anchor>("anchor", defaulted),
            field<&LayerTransform::opacity>("opacity", defaulted),
        },
        kRecord};
    return spec;
}

const json::RecordSpec<LayerTiming>& record_spec(const LayerTiming*) {
    static const json::RecordSpec<LayerTiming> spec{"LayerTiming",
                                                    {
                                                        field<&LayerTiming::start_seconds>("start_seconds", defaulted),
                                                        field<&LayerTiming::duration_seconds>("duration_seconds", defaulted),
                                                        field<&LayerTiming::stretch>("stretch", defaulted),
                                                    },
                                                    kRecord};
    return spec;
}

// The children key has no missing-key setting, unlike the defaulted keys of the transform, so it
// is not marked as one that may be left out.
const json::RecordSpec<GroupLayer>& record_spec(const GroupLayer*) {
    static const json::RecordSpec<GroupLayer> spec{
        "variant OverlayLayerKind::Group", {field<&GroupLayer::children>("children")}, kRecord};
    return spec;
}

const json::RecordSpec<ShapeLayer>& record_spec(const ShapeLayer*) {
    static const json::RecordSpec<ShapeLayer> spec{
        "variant OverlayLayerKind::Shape", {field<&ShapeLayer::shape>("shape")}, kRecord};
    return spec;
}

const json::RecordSpec<TextLayer>& record_spec(const TextLayer*) {
    static const json::RecordSpec<TextLayer> spec{"variant OverlayLayerKind::Text", {field<&TextLayer::text>("text")}, kRecord};
    return spec;
}

const json::RecordSpec<ImageLayer>& record_spec(const ImageLayer*) {
    static const json::RecordSpec<ImageLayer> spec{
        "variant OverlayLayerKind::Image", {field<&ImageLayer::asset>("asset")}, kRecord};
    return spec;
}

const json::RecordSpec<LottieLayer>& record_spec(const LottieLayer*) {
    static const json::RecordSpec<LottieLayer> spec{
        "variant OverlayLayerKind::Lottie", {field<&LottieLayer::asset>("asset")}, kRecord};
    return spec;
}

// The node key is the one place here that uses optional. Other std::optional members, such as a
// layer's name and parent, use defaulted, so the setting can't be told from the member's type.
const json::RecordSpec<GltfMeshLayer>& record_spec(const GltfMeshLayer*) {
    static const json::RecordSpec<GltfMeshLayer> spec{"variant OverlayLayerKind::GltfMesh",
                                                      {
                                                          field<&GltfMeshLayer::asset>("asset"),
                                                          field<&GltfMeshLayer::node>("node", optional),
                                                      },
                                                      kRecord};
    return spec;
}

const json::RecordSpec<KelvoRecipeLayer>& record_spec(const KelvoRecipeLayer*) {
    static const json::RecordSpec<KelvoRecipeLayer> spec{
        "variant OverlayLayerKind::KelvoRecipe", {field<&KelvoRecipeLayer::recipe>("recipe")}, kRecord};
    return spec;
}

const json::RecordSpec<VfxSystemLayer>& record_spec(const VfxSystemLayer*) {
    static const json::RecordSpec<VfxSystemLayer> spec{
        "variant OverlayLayerKind::VfxSystem", {field<&VfxSystemLayer::system>("system")}, kRecord};
    return spec;
}

// The projection is a tagged value under its own key and is not merged into the layer, which is
// why its findings have paths such as layers[0].projection.near.
const json::RecordSpec<CameraLayer>& record_spec(const CameraLayer*) {
    static const json::RecordSpec<CameraLayer> spec{
        "variant OverlayLayerKind::Camera",
        {field<&CameraLayer::projection, TaggedCodec<CameraProjection>>("projection")},
        kRecord};
    return spec;
}

const json::RecordSpec<LightLayer>& record_spec(const LightLayer*) {
    static const json::RecordSpec<LightLayer> spec{
        "variant OverlayLayerKind::Light", {field<&LightLayer::light, TaggedCodec<LightKind>>("light")}, kRecord};
    return spec;
}

// Ten names in the order of the ten OverlayLayerKind alternatives, from group at index 0 to light
// at index 9. Insert a new kind at the same position in both lists.
const json::TaggedSpec& tagged_spec(const OverlayLayerKind*) {
    static constexpr std::string_view names[] = {"group",     "shape",        "text",       "image",  "lottie",
                                                 "gltf_mesh", "kelvo_recipe", "vfx_system", "camera", "light"};
    static const json::TaggedSpec spec{"OverlayLayerKind", "type", names};
    return spec;
}

// The layer's own keys share one map with those of its kind: an image layer has id, type and asset
// side by side. A new kind field must not reuse a key listed here. Besides id and type, the keys
// are marked defaulted.
const json::RecordSpec<OverlayLayer>& record_spec(const OverlayLayer*) {
    static const json::RecordSpec<OverlayLayer> spec{
        "OverlayLayer",
        {
            field<&OverlayLayer::id>("id"),
            field<&OverlayLayer::name>("name", defaulted),
            json::merged_field<&OverlayLayer::kind, TaggedCodec<OverlayLayerKind>>("type"),
            field<&OverlayLayer::parent>("parent", defaulted),
            field<&OverlayLayer::visible>("visible", defaulted),
            field<&OverlayLayer::transform>("transform", defaulted),
            field<&OverlayLayer::timing>("timing", defaulted),
            field<&OverlayLayer::blend_mode>("blend_mode", defaulted),
            field<&OverlayLayer::parameters, ParameterMapCodec>("parameters", defaulted),
            field<&OverlayLayer::bindings>("bindings", defaulted),
        },
        kMapRecord};
    return spec;
}

}  // namespace kelvo::overlay_dsl
