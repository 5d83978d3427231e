#pragma once
// Why loading a Lottie animation failed, kept as a value until it is shown or logged.
#include <string>
#include <system_error>
#include <variant>

namespace corvanta::compositor::lottie {

struct LottieAnimationError {
    struct LoadFailed {
        std::string text;
    };
    struct ParseFailed {
        std::string text;
    };
    struct NoFrames {};
    struct Io {
        std::error_code code;
    };
    std::variant<LoadFailed, ParseFailed, NoFrames, Io> value;

    [[nodiscard]] std::string display() const;
};

}  // namespace corvanta::compositor::lottie
