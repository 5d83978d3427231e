#pragma once
// The strict key check of a document's value tree: every object the document's records read is
// checked against the keys its record allows, so a misspelt key is refused with its path instead
// of being skipped by the reader.
#include <optional>
#include <string>
#include <vector>

#include "core/json/value.h"

namespace kelvo::overlay_dsl {

struct UnknownFieldError {
    std::string path;   // "$", "$.layers[0].transform", ...
    std::string field;  // the offending key, or "<non-object>"
    std::string hint;
    std::vector<std::string> expected;
    bool operator==(const UnknownFieldError&) const = default;
};

// The first offending key in document order, or nothing. The layout member is left to its reader.
std::optional<UnknownFieldError> check_strict_fields(const corvanta::json::Value& root);

}  // namespace kelvo::overlay_dsl
