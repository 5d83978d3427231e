#pragma once
// Display texts of parameter values for the inspector, and the document snapshot a preset is
// saved from: the document with each parameter's value in force written in as its default.
#include <string>

#include "kelvo/overlay_dsl/runtime_config.h"

namespace kelvo::overlay_dsl {

// Whole within 1e-6: no decimals; else at most three, trailing zeros dropped. Never "-0".
std::string format_parameter_number(double x);
std::string resolved_value_text(const RuntimeParameterValue& value);
std::string parameter_value_text(const ParameterValue& value);

// A copy of the document whose parameter defaults are the values the overrides put in force.
tl::expected<OverlayDslDocument, OverlayDslValidationError> document_with_current_values(const OverlayDslDocument& document,
                                                                                         const ParameterOverrides& overrides);

}  // namespace kelvo::overlay_dsl
