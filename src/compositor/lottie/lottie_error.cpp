/*
 * Turns the stored failure into one line of text by visiting the variant; Text has an overload for
 * each alternative, so an alternative added without one stops the build.
 */
#include "compositor/lottie/lottie_error.h"

namespace corvanta::compositor::lottie {

std::string LottieAnimationError::display() const {
    struct Text {
        std::string operator()(const LoadFailed& e) const { return "Failed to load animation from file: " + e.text; }
        std::string operator()(const ParseFailed& e) const { return "Failed to parse animation data: " + e.text; }
        std::string operator()(const NoFrames&) const { return "Animation has no frames"; }
        std::string operator()(const Io& e) const { return "IO error: " + e.code.message(); }
    };
    return std::visit(Text{}, value);
}

}  // namespace corvanta::compositor::lottie
