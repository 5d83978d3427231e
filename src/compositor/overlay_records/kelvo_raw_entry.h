#pragma once
// A Kelvo list entry whose text does not even parse as a value (nested beyond the reader's
// allowance, a number out of range, a lone surrogate): it is kept aside as its text, in the same
// list of set-aside values as the entries that parse but do not read, and written back verbatim.
// The marker key is not valid UTF-8, so no parsed document can hold it.
#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.h"

namespace corvanta::compositor::overlay_records {

inline constexpr std::string_view kRawEntryKey =
    "\xFF"
    "raw entry text";

[[nodiscard]] inline json::Value raw_entry(std::string text) {
    json::Value v = json::Value::object();
    v.set(std::string(kRawEntryKey), std::move(text));
    return v;
}

// The entry's text when the value holds one kept as text.
[[nodiscard]] inline std::optional<std::string_view> raw_entry_text(const json::Value& v) {
    if (!v.is_object() || v.as_object().size() != 1) return std::nullopt;
    const auto& m = v.as_object().front();
    if (m.key != kRawEntryKey || !m.value.is_string()) return std::nullopt;
    return std::string_view(m.value.as_string());
}

}  // namespace corvanta::compositor::overlay_records
