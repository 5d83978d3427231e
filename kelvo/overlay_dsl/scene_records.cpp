/*
 * Defines the field tables that tie the JSON keys of cameras, lights and shadow settings to the
 * members of their C++ records. Each `record_spec` overload describes one record, and each
 * `tagged_spec` overload names the key and the tag values that tell the alternatives of a variant
 * apart. The pointer parameter is unnamed and unread; its type alone selects the overload. Tables
 * are function-local statics, built on the first call and shared by later ones, so the returned
 * references stay valid until the program's static objects are destroyed.
 */
#include "kelvo/overlay_dsl/scene_records.h"

namespace kelvo::overlay_dsl {

using json::field;
using enum json::Missing;
using enum json::Written;

// The `projection` tag isn't in this table, since it belongs to the `tagged_spec` of
// `CameraProjection`. None of the three fields is marked `defaulted`.
const json::RecordSpec<PerspectiveProjection>& record_spec(const PerspectiveProjection*) {
    static const json::RecordSpec<PerspectiveProjection> spec{"variant CameraProjection::Perspective",
                                                              {
                                                                  field<&PerspectiveProjection::fov_degrees>("fov_degrees"),
                                                                  field<&PerspectiveProjection::near>("near"),
                                                                  field<&PerspectiveProjection::far>("far"),
                                                              },
                                                              kRecord};
    return spec;
}

// Shares `near` and `far` with the perspective form but has `height` where that one has
// `fov_degrees`. The key lists in strict_keys.cpp repeat these names, so a field added here must
// be added there too or documents using it are refused.
const json::RecordSpec<OrthographicProjection>& record_spec(const OrthographicProjection*) {
    static const json::RecordSpec<OrthographicProjection> spec{"variant CameraProjection::Orthographic",
                                                               {
                                                                   field<&OrthographicProjection::height>("height"),
                                                                   field<&OrthographicProjection::near>("near"),
                                                                   field<&OrthographicProjection::far>("far"),
                                                               },
                                                               kRecord};
    return spec;
}

// The names stand in the order of the variant's alternatives, perspective first; keep the two
// lists in step when adding one. The array is static like the spec, so it lasts as long as the
// object built from it.
const json::TaggedSpec& tagged_spec(const CameraProjection*) {
    static constexpr std::string_view names[] = {"perspective", "orthographic"};
    static const json::TaggedSpec spec{"CameraProjection", "projection", names};
    return spec;
}

// Every field is `defaulted`, so a shadow object may state just the settings it wants to change.
// The label is the plain type name, whereas the records that are alternatives of a variant are
// labelled `variant Type::Alternative`.
const json::RecordSpec<SceneShadowMap>& record_spec(const SceneShadowMap*) {
    static const json::RecordSpec<SceneShadowMap> spec{
        "SceneShadowMap",
        {
            field<&SceneShadowMap::enabled>("enabled", defaulted),
            field<&SceneShadowMap::resolution>("resolution", defaulted),
            field<&SceneShadowMap::strength>("strength", defaulted),
            field<&SceneShadowMap::extent>("extent", defaulted),
            field<&SceneShadowMap::depth_range>("depth_range", defaulted),
            field<&SceneShadowMap::bias_constant>("bias_constant", defaulted),
            field<&SceneShadowMap::bias_slope_scale>("bias_slope_scale", defaulted),
            field<&SceneShadowMap::bias_clamp>("bias_clamp", defaulted),
            field<&SceneShadowMap::receiver_bias>("receiver_bias", defaulted),
        },
        kRecord};
    return spec;
}

// `shadow` carries two marks because reading and writing are separate matters: `defaulted` lets
// the key be missing on input, and `omit_when_absent` leaves it out on output when the optional is
// empty. `color` and `intensity` have neither mark.
const json::RecordSpec<DirectionalLight>& record_spec(const DirectionalLight*) {
    static const json::RecordSpec<DirectionalLight> spec{
        "variant LightKind::Directional",
        {
            field<&DirectionalLight::direction>("direction", defaulted),
            field<&DirectionalLight::color>("color"),
            field<&DirectionalLight::intensity>("intensity"),
            field<&DirectionalLight::shadow>("shadow", defaulted, omit_when_absent),
        },
        kRecord};
    return spec;
}

// Treats `direction` and `shadow` as the directional light does, though the header gives
// `direction` a different initial value. The range and both cone angles are not `defaulted`, and
// no relation between the inner and outer angle is checked here.
const json::RecordSpec<SpotLight>& record_spec(const SpotLight*) {
    static const json::RecordSpec<SpotLight> spec{"variant LightKind::Spot",
                                                  {
                                                      field<&SpotLight::direction>("direction", defaulted),
                                                      field<&SpotLight::color>("color"),
                                                      field<&SpotLight::intensity>("intensity"),
                                                      field<&SpotLight::range>("range"),
                                                      field<&SpotLight::inner_angle_degrees>("inner_angle_degrees"),
                                                      field<&SpotLight::outer_angle_degrees>("outer_angle_degrees"),
                                                      field<&SpotLight::shadow>("shadow", defaulted, omit_when_absent),
                                                  },
                                                  kRecord};
    return spec;
}

// Has no `direction` or `shadow` field, and nothing is `defaulted`. The reach is called `radius`
// here but `range` on a spot light; the keys are not interchangeable.
const json::RecordSpec<PointLight>& record_spec(const PointLight*) {
    static const json::RecordSpec<PointLight> spec{"variant LightKind::Point",
                                                   {
                                                       field<&PointLight::color>("color"),
                                                       field<&PointLight::intensity>("intensity"),
                                                       field<&PointLight::radius>("radius"),
                                                   },
                                                   kRecord};
    return spec;
}

// `two_sided` is the one field that may be left out; its initial value in the header is false.
const json::RecordSpec<RectAreaLight>& record_spec(const RectAreaLight*) {
    static const json::RecordSpec<RectAreaLight> spec{"variant LightKind::RectArea",
                                                      {
                                                          field<&RectAreaLight::color>("color"),
                                                          field<&RectAreaLight::intensity>("intensity"),
                                                          field<&RectAreaLight::width>("width"),
                                                          field<&RectAreaLight::height>("height"),
                                                          field<&RectAreaLight::two_sided>("two_sided", defaulted),
                                                      },
                                                      kRecord};
    return spec;
}

// The four names follow the order of the alternatives in `LightKind`. The tag key is `kind`, not
// the `type` used by the layer that holds the light.
const json::TaggedSpec& tagged_spec(const LightKind*) {
    static constexpr std::string_view names[] = {"directional", "spot", "point", "rect_area"};
    static const json::TaggedSpec spec{"LightKind", "kind", names};
    return spec;
}

}  // namespace kelvo::overlay_dsl
