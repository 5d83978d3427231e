#pragma once
// Shared helpers of the Strava record tests.
#include <string>
#include <string_view>

#include "core/json/json.h"

namespace corvanta::strava::testing {

struct ErrorCase {
    std::string text;
    std::string message;  // "ok" when the text reads
};

// "ok", or the bare message.
template <typename T>
std::string read_message(std::string_view text) {
    auto r = json::read_document<T>(text);
    return r ? std::string("ok") : r.error().message;
}

template <typename T>
std::string write_text(const T& v) {
    auto r = json::write_document(v);
    return r ? *r : "error: " + r.error().message;
}

// Pretty text of a compact JSON value, to state expected documents briefly.
inline std::string pretty(std::string_view compact) {
    auto v = json::parse(compact);
    return v ? json::to_text(*v) : "bad fixture";
}

}  // namespace corvanta::strava::testing
