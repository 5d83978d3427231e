/*
 * Supplies the tables that tie the parameter records to their JSON keys, plus the printed names of
 * the parameter types. The record_spec overloads are told apart by their pointer type alone and
 * never look at the pointer's value. Each returns a reference to a function-local static, built on
 * the first call and shared by later ones.
 */
#include "kelvo/overlay_dsl/parameters.h"

namespace kelvo::overlay_dsl {

using json::field;
using enum json::Missing;

std::string_view display_name(ParameterType t) {
    static constexpr std::string_view names[] = {"Number", "Integer", "Boolean", "Text", "Color",
                                                 "Select", "Vec2",    "Vec3",    "Vec4", "AssetRef"};
    // The enumerator's value is the index, so the names must stay in enum order: Vec2 has the
    // value 6 and picks the seventh name. The array takes its size from the list, so a missing
    // name is not caught at compile time.
    return names[static_cast<std::size_t>(t)];
}

// All three bounds are marked defaulted, in line with their optional members.
const json::RecordSpec<NumericRange>& record_spec(const NumericRange*) {
    static const json::RecordSpec<NumericRange> spec{"NumericRange",
                                                     {
                                                         field<&NumericRange::min>("min", defaulted),
                                                         field<&NumericRange::max>("max", defaulted),
                                                         field<&NumericRange::step>("step", defaulted),
                                                     },
                                                     kRecord};
    return spec;
}

// Neither field is marked defaulted, unlike those of NumericRange.
const json::RecordSpec<ParameterOption>& record_spec(const ParameterOption*) {
    static const json::RecordSpec<ParameterOption> spec{"ParameterOption",
                                                        {
                                                            field<&ParameterOption::label>("label"),
                                                            field<&ParameterOption::value>("value"),
                                                        },
                                                        kRecord};
    return spec;
}

// Keys match member names except "default", a C++ keyword, which maps to default_value. Only id,
// label and type lack the defaulted mark.
const json::RecordSpec<OverlayParameter>& record_spec(const OverlayParameter*) {
    static const json::RecordSpec<OverlayParameter> spec{"OverlayParameter",
                                                         {
                                                             field<&OverlayParameter::id>("id"),
                                                             field<&OverlayParameter::label>("label"),
                                                             field<&OverlayParameter::type>("type"),
                                                             field<&OverlayParameter::default_value>("default", defaulted),
                                                             field<&OverlayParameter::description>("description", defaulted),
                                                             field<&OverlayParameter::required>("required", defaulted),
                                                             field<&OverlayParameter::range>("range", defaulted),
                                                             field<&OverlayParameter::options>("options", defaulted),
                                                         },
                                                         kRecord};
    return spec;
}

}  // namespace kelvo::overlay_dsl
