#pragma once
// The camera metadata record of a dual-lens recording's trailer, in either of its two forms:
//   text    a JSON object as UTF-8 text (its first byte, after blanks, is "{")
//   binary  a CBOR map (RFC 8949), the same value model in typed form: unsigned and negative
//           integers, floats (half, single, double), text, arrays, maps with text keys, booleans
//           and null; tags are read through. Byte strings, indefinite lengths and other simple
//           values have no JSON form and make the record unreadable.
#include <cstdint>
#include <span>

#include "core/json/value.h"
#include "core/result.h"

namespace panoweld::insv {

inline constexpr std::size_t kMaxMetadataDepth = 64;

// The metadata object of a record's payload, or why it cannot be read.
[[nodiscard]] corvanta::Result<corvanta::json::Value> camera_metadata(std::span<const std::uint8_t> payload);

}  // namespace panoweld::insv
