#pragma once
// Validation findings of a document (where, what, how to fix), the error that carries them, and
// the small value checks several validation steps share. Checks only append findings; none stops
// at the first one.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "kelvo/overlay_dsl/parameters.h"

namespace kelvo::overlay_dsl {

struct OverlayDslDiagnostic {
    std::string path;     // layers[3].transform.opacity
    std::string message;  // lower case, no final full stop
    std::string hint;     // lower case, no final full stop

    static OverlayDslDiagnostic make(std::string path, std::string message, std::string hint) {
        return {std::move(path), std::move(message), std::move(hint)};
    }
    // A layer keyframe target that is not supported; the hint lists the supported ones.
    static OverlayDslDiagnostic keyframe_target(std::string path, std::string message);
    bool operator==(const OverlayDslDiagnostic&) const = default;
};

using Findings = std::vector<OverlayDslDiagnostic>;

// A failed validation: never empty.
struct OverlayDslValidationError {
    Findings findings;
    // "Kelvo overlay DSL document is invalid:\n" then "  - path: message. hint\n" per finding.
    std::string to_string() const;
};

bool matches_type(const ParameterValue& value, ParameterType type);

void validate_parameter(const std::string& path, const OverlayParameter& parameter,
                        const std::set<std::string, std::less<>>& asset_ids, Findings& out);
void check_json_numbers_finite(const std::string& path, const ParameterValue& value, Findings& out);
void validate_color(const std::string& path, const std::array<float, 3>& color, Findings& out);
void validate_direction(const std::string& path, const std::array<float, 3>& v, Findings& out);
void validate_positive(const std::string& path, float x, Findings& out);
void validate_non_negative(const std::string& path, float x, Findings& out);

}  // namespace kelvo::overlay_dsl
