/*
 * Makes one short clip, opens it once and puts every request for decoders to that same input, so a
 * refused request must leave it usable for the next.
 */
#include "video/metadata/stream_decoders.h"

#include <gtest/gtest.h>

#include "clips.h"
#include "video/metadata/media_input.h"

namespace corvanta::video::insv_frames {
namespace {

TEST(StreamDecoders, OpensEachRequestedVideoStreamOrNamesTheFirstFailure) {
    // Stream 0 is H.264 video, stream 1 AAC audio: two streams.
    const auto clip = corvanta::test::generated_clip(160, 90, 1.0);
    auto input = open_media_input(clip.string());
    ASSERT_TRUE(input) << input.error().message;

    const int one[] = {0};
    auto opened = open_stream_decoders(one, **input);
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(opened->size(), 1U);

    // A repeated index is not merged: two entries give two decoders.
    const int twice[] = {0, 0};
    EXPECT_EQ(open_stream_decoders(twice, **input)->size(), 2U);

    // Index 2 is one past the last stream, so the whole call fails although stream 0 opens.
    const int missing[] = {0, 2};
    auto failed = open_stream_decoders(missing, **input);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "missing stream");
    const int negative[] = {-1};
    EXPECT_EQ(open_stream_decoders(negative, **input).error().message, "missing stream");

    const int audio[] = {1};
    auto not_video = open_stream_decoders(audio, **input);
    ASSERT_FALSE(not_video);
    // rfind from position 0 matches only a prefix, leaving the rest of the message free.
    EXPECT_EQ(not_video.error().message.rfind("decoder: ", 0), 0U) << not_video.error().message;

    EXPECT_TRUE(open_stream_decoders({}, **input)->empty());
}

}  // namespace
}  // namespace corvanta::video::insv_frames
