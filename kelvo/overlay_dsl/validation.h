#pragma once
// Checks of a read document that its readers cannot make: schema version, required texts, unique
// ids, and numbers that must be finite or positive. Every check runs; the findings keep the order
// of the steps, then of the elements.
#include "core/result.h"
#include "kelvo/overlay_dsl/document.h"
#include "kelvo/overlay_dsl/findings.h"
#include "kelvo/overlay_dsl/layer_checks.h"

namespace kelvo::overlay_dsl {

// An easing at owner path `owner` (a keyframe path or transitions[i]).
void validate_easing(const std::string& owner, const Easing& easing, const IdSet& transition_ids, Findings& out);

tl::expected<void, OverlayDslValidationError> validate_document(const OverlayDslDocument& document);

// Whether a read document validates (the project reader's check).
bool is_valid_document(const OverlayDslDocument& document);

}  // namespace kelvo::overlay_dsl
