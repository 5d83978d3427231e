#pragma once
// Reading records from JSON text through the value tree, as the document loader does.
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "core/json/value.h"
#include "kelvo/overlay_dsl/document.h"
#include "kelvo/overlay_dsl/validation.h"

namespace kelvo::overlay_dsl::test {

inline json::Value tree(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? std::move(*v) : json::Value();
}

// "ok" or the reader's message.
template <typename T>
std::string error_of(std::string_view text) {
    const json::Value v = tree(text);
    auto r = read_value<T>(v);
    return r ? std::string("ok") : r.error().message;
}

template <typename T>
T read_ok(std::string_view text) {
    const json::Value v = tree(text);
    auto r = read_value<T>(v);
    EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().message);
    return r ? std::move(*r) : T{};
}

// Reads, writes compact, and checks the value-tree form reads back to the same record.
template <typename T>
std::string round_trip(std::string_view text) {
    const T first = read_ok<T>(text);
    const json::Value written = value_tree(first);
    auto again = read_value<T>(written);
    EXPECT_TRUE(again) << (again ? "" : again.error().message);
    if (again) {
        EXPECT_EQ(*again, first) << text;
    }
    return compact_json(first);
}

// "path|message" lines of a document's findings, or "valid".
inline std::string findings_text(const OverlayDslDocument& doc) {
    auto r = validate_document(doc);
    if (r) return "valid";
    std::string out;
    for (const auto& f : r.error().findings) out += f.path + "|" + f.message + "\n";
    return out;
}

struct ErrorCase {
    const char* text;
    const char* error;
};

}  // namespace kelvo::overlay_dsl::test
