/*
 * Pins the exact text display() gives for each error built here, down to the trailing colon and
 * space that remain when the parse detail is empty.
 */
#include "compositor/lottie/lottie_error.h"

#include <gtest/gtest.h>

namespace corvanta::compositor::lottie {
namespace {

TEST(LottieAnimationError, Texts) {
    using E = LottieAnimationError;
    // The wording of message() belongs to the standard library, so the expected text is built from
    // it.
    const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
    const std::pair<E, std::string> cases[] = {
        {E{E::LoadFailed{"sticker.json"}}, "Failed to load animation from file: sticker.json"},
        {E{E::ParseFailed{""}}, "Failed to parse animation data: "},
        {E{E::NoFrames{}}, "Animation has no frames"},
        {E{E::Io{missing}}, "IO error: " + missing.message()},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

}  // namespace
}  // namespace corvanta::compositor::lottie
