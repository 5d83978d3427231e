// Read-back requests: one per staging buffer, in order, completed by the copies' one fence.
#include "compositor/headless/readback_request.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "compositor/headless/gl_objects.h"
#include "gl_fixture.h"

namespace corvanta::compositor::headless {
namespace {

using testing::GlTest;
using rendering::request_readback;

class ReadbackRequests : public GlTest {
protected:
    gl::Buffer staging(std::size_t size, const char* label) {
        auto b = gl::Buffer::create(size, gl::MapMode::Read, label);
        EXPECT_TRUE(b) << b.error().message;
        return std::move(*b);
    }
    // A 4 x 2 single-channel texture of the given byte, copied into the buffer.
    void copy_in(const gl::Buffer& to, std::uint8_t value) {
        auto t = gl::Texture::create(4, 2, gl::TexFormat::R8, "source");
        ASSERT_TRUE(t) << t.error().message;
        const std::vector<std::uint8_t> pixels(8, value);
        t->upload(pixels.data(), 4);
        t->copy_to_buffer(to.id(), 0, 4, to.size());
        sources_.push_back(std::move(*t));
    }
    std::vector<gl::Texture> sources_;
};

TEST_F(ReadbackRequests, EachBufferInOrderOnceTheCopiesAreDone) {
    auto a = staging(8, "A");
    auto b = staging(8, "B");
    copy_in(a, 0x11);
    copy_in(b, 0x22);
    const gl::Buffer* buffers[] = {&a, &b};
    auto requests = request_readback(buffers);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(&requests[0].buffer(), &a);
    EXPECT_EQ(&requests[1].buffer(), &b);
    EXPECT_TRUE(requests[0].bytes().empty());  // nothing to read before a wait says so
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].wait(5'000'000'000ull), StagingPollOutcome::Success);
        const auto bytes = requests[i].bytes();
        ASSERT_EQ(bytes.size(), 8u);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::vector<std::uint8_t>(8, i == 0 ? 0x11 : 0x22));
    }
}

TEST_F(ReadbackRequests, ADestroyedBufferReportsItsMapError) {
    auto a = staging(8, "A");
    auto b = staging(8, "B");
    copy_in(a, 0x33);
    const gl::Buffer* buffers[] = {&a, &b};
    auto requests = request_readback(buffers);
    b.destroy();  // released while the frame was in flight
    EXPECT_EQ(requests[0].wait(5'000'000'000ull), StagingPollOutcome::Success);
    EXPECT_EQ(requests[1].wait(0), StagingPollOutcome::MapFailed);
    EXPECT_TRUE(requests[1].bytes().empty());
    a.destroy();  // after a good wait: the bytes are gone with the buffer
    EXPECT_TRUE(requests[0].bytes().empty());
}

TEST_F(ReadbackRequests, NoBuffersNoRequests) { EXPECT_TRUE(request_readback({}).empty()); }

}  // namespace
}  // namespace corvanta::compositor::headless
