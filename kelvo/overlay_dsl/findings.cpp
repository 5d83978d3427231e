/*
 * Turns faults in parameter, color, direction and number values into findings that carry a path, a
 * message and a hint. The validating functions append to the caller's list and return nothing, so
 * a list that did not grow means no fault was found, and one value can yield several findings.
 * matches_type is the shared rule for whether a value fits a parameter type, and answers with a
 * bool instead. Callers supply the path prefix, and the checks add suffixes such as .range.min or
 * [2].
 */
#include "kelvo/overlay_dsl/findings.h"

#include <cmath>

#include "core/text_helpers.h"

namespace kelvo::overlay_dsl {
namespace {

bool is_numeric(const ParameterValue& v) { return v.is_integer() || v.is_number(); }

// One leading # is optional, and 6 or 8 hex digits must remain: '#1A2B3C' and '1A2B3C80' pass,
// '#FFF' fails with 3 left.
bool is_color_text(const std::string& s) {
    std::string_view t = s;
    if (!t.empty() && t.front() == '#') t.remove_prefix(1);
    if (t.size() != 6 && t.size() != 8) return false;
    for (char c : t) {
        if (corvanta::hex_digit(c) < 0) return false;
    }
    return true;
}

bool is_vector(const ParameterValue& v, std::size_t n) {
    const auto* list = std::get_if<ParameterValue::List>(&v.value);
    if (!list || list->size() != n) return false;
    for (const auto& item : *list) {
        if (!is_numeric(item)) return false;
    }
    return true;
}

void not_finite(const std::string& path, Findings& out) {
    out.push_back({path, "value must be finite", "replace NaN or infinity with a finite number"});
}

}  // namespace

OverlayDslDiagnostic OverlayDslDiagnostic::keyframe_target(std::string path, std::string message) {
    return {std::move(path), std::move(message),
            "use transform.*, opacity, camera.projection.*, light.*, material.*, effect.*, or parameters.<id>"};
}

// The full stop after each message is added here, so a message that ends in one would show two.
std::string OverlayDslValidationError::to_string() const {
    std::string out = "Kelvo overlay DSL document is invalid:\n";
    for (const auto& f : findings) out += "  - " + f.path + ": " + f.message + ". " + f.hint + "\n";
    return out;
}

// Number accepts what is_integer or is_number accepts, Integer only the former. Select and
// AssetRef are just checked for being text; whether an asset exists is tested in
// validate_parameter.
bool matches_type(const ParameterValue& value, ParameterType type) {
    switch (type) {
        case ParameterType::Number: return is_numeric(value);
        case ParameterType::Integer: return value.is_integer();
        case ParameterType::Boolean: return std::holds_alternative<bool>(value.value);
        case ParameterType::Color: return value.as_text() && is_color_text(*value.as_text());
        case ParameterType::Vec2: return is_vector(value, 2);
        case ParameterType::Vec3: return is_vector(value, 3);
        case ParameterType::Vec4: return is_vector(value, 4);
        case ParameterType::Text:
        case ParameterType::Select:
        case ParameterType::AssetRef: return value.as_text() != nullptr;
    }
    return false;
}

// The checks do not stop one another, so one call can report the label, the default, the options
// and the range together.
void validate_parameter(const std::string& p, const OverlayParameter& parameter,
                        const std::set<std::string, std::less<>>& asset_ids, Findings& out) {
    if (corvanta::is_blank(parameter.label)) {
        out.push_back({p + ".label", "parameter label is required", "add a short label for the inspector control"});
    }
    if (parameter.default_value && !matches_type(*parameter.default_value, parameter.type)) {
        out.push_back({p + ".default", "default value does not match parameter type " + std::string(display_name(parameter.type)),
                       "change the default value or the parameter type"});
    }
    if (parameter.type == ParameterType::AssetRef && parameter.default_value) {
        // A default that is not text was already reported as a type mismatch above, so the test on
        // id avoids a second finding as well as a null dereference.
        if (const auto* id = parameter.default_value->as_text(); id && !asset_ids.contains(*id)) {
            out.push_back({p + ".default", "asset reference '" + *id + "' does not exist",
                           "add the asset to assets or change the default asset id"});
        }
    }
    if (parameter.type == ParameterType::Select && parameter.options.empty()) {
        out.push_back({p + ".options", "select parameter has no options", "add one or more options for the dropdown"});
    } else {
        // Options are checked for other types too, not just Select; there an empty list makes no
        // finding.
        for (std::size_t j = 0; j < parameter.options.size(); ++j) {
            if (!matches_type(parameter.options[j].value, parameter.type)) {
                out.push_back({p + ".options[" + std::to_string(j) + "].value", "option value does not match parameter type",
                               "change the option value to match the parameter type"});
            }
        }
    }
    if (const auto& r = parameter.range) {
        if (r->min && !std::isfinite(*r->min)) {
            out.push_back({p + ".range.min", "range min must be finite", "replace NaN or infinity with a finite minimum"});
        }
        if (r->max && !std::isfinite(*r->max)) {
            out.push_back({p + ".range.max", "range max must be finite", "replace NaN or infinity with a finite maximum"});
        }
        if (r->min && r->max && *r->min > *r->max) {  // false for a NaN bound
            out.push_back({p + ".range", "range min is greater than max", "set min less than or equal to max"});
        }
        // The negated form lets NaN, infinity, zero and negatives share one finding; a plain step
        // <= 0 test would let NaN through.
        if (r->step && !(std::isfinite(*r->step) && *r->step > 0.0)) {
            out.push_back({p + ".range.step", "range step must be positive", "set step to a positive finite number"});
        }
    }
}

// Recurses through lists and maps, extending the path on the way: a NaN second in the list under
// key a, with path p, is reported at p.a[1]. Other kinds of value fall through without a finding.
void check_json_numbers_finite(const std::string& path, const ParameterValue& value, Findings& out) {
    if (const auto* d = std::get_if<double>(&value.value)) {
        if (!std::isfinite(*d)) {
            out.push_back({path, "number value must be finite", "replace NaN or infinity with a finite number"});
        }
    } else if (const auto* list = std::get_if<ParameterValue::List>(&value.value)) {
        for (std::size_t k = 0; k < list->size(); ++k) {
            check_json_numbers_finite(path + "[" + std::to_string(k) + "]", (*list)[k], out);
        }
    } else if (const auto* map = std::get_if<ParameterValue::Map>(&value.value)) {
        for (const auto& [key, item] : *map) check_json_numbers_finite(path + "." + key, item, out);
    }
}

// There is no upper limit, so a channel of 2.5 passes.
void validate_color(const std::string& path, const std::array<float, 3>& color, Findings& out) {
    validate_non_negative(path + ".r", color[0], out);
    validate_non_negative(path + ".g", color[1], out);
    validate_non_negative(path + ".b", color[2], out);
}

void validate_direction(const std::string& path, const std::array<float, 3>& v, Findings& out) {
    static constexpr const char* names[] = {".x", ".y", ".z"};
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(v[i])) not_finite(path + names[i], out);
    }
    // NaN compares unequal to zero, so a vector with a NaN gets just the finding above. The length
    // need not be 1: (0, 0, 5) passes.
    if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f) {
        out.push_back({path, "direction cannot be zero", "use a non-zero direction vector"});
    }
}

void validate_positive(const std::string& path, float x, Findings& out) {
    // Finiteness comes first because NaN <= 0 is false, and NaN would otherwise pass as positive.
    if (!std::isfinite(x)) {
        not_finite(path, out);
    } else if (x <= 0.0f) {
        out.push_back({path, "value must be greater than zero", "use a positive finite value"});
    }
}

// Differs from validate_positive in accepting 0. Negative infinity is reported as not finite
// rather than as negative.
void validate_non_negative(const std::string& path, float x, Findings& out) {
    if (!std::isfinite(x)) {
        not_finite(path, out);
    } else if (x < 0.0f) {
        out.push_back({path, "value cannot be negative", "use zero or a positive value"});
    }
}

}  // namespace kelvo::overlay_dsl
