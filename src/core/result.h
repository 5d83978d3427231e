#pragma once
// Failures are values: every fallible operation returns Result<T> whose error carries a readable text.
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>

namespace corvanta {

struct Error {
    std::string message;

    Error() = default;
    explicit Error(std::string text) : message(std::move(text)) {}

    const std::string& what() const noexcept { return message; }
    bool operator==(const Error&) const = default;
};

template <typename T>
using Result = tl::expected<T, Error>;

using Status = tl::expected<void, Error>;

inline tl::unexpected<Error> fail(std::string text) { return tl::unexpected<Error>(Error(std::move(text))); }

inline Status ok() { return {}; }

}  // namespace corvanta
