#pragma once
// A value tree written as block-style YAML that reads back to the same tree: every text (keys
// included) double-quoted, every float with a '.' or an exponent so it stays a float.
#include <string>

#include "core/json/value.h"
#include "core/result.h"

namespace kelvo::presets {

// Fails on a non-finite number, which has no form that reads back.
corvanta::Result<std::string> to_yaml(const corvanta::json::Value& tree);

}  // namespace kelvo::presets
