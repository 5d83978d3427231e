/*
 * Checks how failed encoder attempts become JSON, either as one object per attempt or as one entry
 * per encoder name, and how file paths are cut from error texts.
 */
#include "app/steps/encoder_attempts.h"

#include <gtest/gtest.h>

namespace corvanta::app::handlers::export_::progress {
namespace {

TEST(EncoderAttempts, ObjectsAndOneEntryPerEncoder) {
    const std::vector<EncoderAttempt> attempts{
        {"h264_nvenc", "Cannot load libcuda.so.1"}, {"libx264", "Invalid argument"}, {"h264_nvenc", "Out of memory"}};
    const json::Value first = encoder_attempt_object(attempts[0]);
    ASSERT_EQ(first.as_object().size(), 2U);
    EXPECT_EQ(first.as_object()[0].key, "name");
    EXPECT_EQ(first.as_object()[1].key, "error");
    EXPECT_EQ(first.find("error")->as_string(), "Cannot load libcuda.so.1");

    json::Value errors = json::Value::object();
    encoder_error_entries(attempts, errors);
    // Three attempts give two entries: the second h264_nvenc error replaces the first text but
    // keeps its place ahead of libx264.
    ASSERT_EQ(errors.as_object().size(), 2U);
    EXPECT_EQ(errors.as_object()[0].key, "h264_nvenc");
    EXPECT_EQ(errors.as_object()[0].value.as_string(), "Out of memory");
    EXPECT_EQ(errors.as_object()[1].key, "libx264");
}

TEST(EncoderAttempts, PathsLeaveTheErrorTextBeforeItLeavesTheMachine) {
    // The path ends before the colon, which stays in the text. A bare library name has no slash
    // and is kept.
    EXPECT_EQ(redact_free_text("libx264: cannot open /home/ada/rides/out.mp4: Permission denied"),
              "libx264: cannot open <path>: Permission denied");
    EXPECT_EQ(redact_free_text("Cannot load libcuda.so.1"), "Cannot load libcuda.so.1");
    EXPECT_EQ(redact_free_text("vaapi: no device (/dev/dri/renderD128)"), "vaapi: no device (<path>)");
}

}  // namespace
}  // namespace corvanta::app::handlers::export_::progress
