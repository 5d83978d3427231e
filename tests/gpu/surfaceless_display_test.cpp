// The shared surfaceless display lives while any headless context holds it: the software
// rasteriser's threads leave with the last context, and a context made afterwards works.
#include <array>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <epoxy/gl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "gpu/context.h"
#include "gpu/rasterizer_threads.h"

namespace corvanta::gpu {
namespace {

// Threads of this process whose name starts with `prefix`.
int threads_named(const std::string& prefix) {
    int n = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        n += name.rfind(prefix, 0) == 0;
    }
    closedir(dir);
    return n;
}

// The count once it reaches `want`, or after two seconds: a thread told to end leaves the
// process list a moment later, which a loaded machine stretches.
int threads_named_once(const std::string& prefix, int want) {
    int n = threads_named(prefix);
    for (int i = 0; i < 200 && n != want; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        n = threads_named(prefix);
    }
    return n;
}

std::string renderer_name() {
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

TEST(SurfacelessDisplay, EndsWithTheLastContextAndStartsAgainForTheNext) {
    ASSERT_EQ(threads_named_once("llvmpipe", 0), 0) << "a context of another test is still alive";
    auto first = HeadlessContext::create();
    ASSERT_TRUE(first) << first.error().message;
    if (renderer_name().find("llvmpipe") == std::string::npos) GTEST_SKIP() << "not the software rasteriser";
    const int rasteriser_threads = threads_named("llvmpipe");
    EXPECT_GT(rasteriser_threads, 0);
    {
        // A second holder keeps the display while the first context goes.
        auto second = HeadlessContext::create();
        ASSERT_TRUE(second) << second.error().message;
        first->reset();
        // The rasteriser's threads stay (a loaded machine may still be starting the last of them).
        EXPECT_GE(threads_named("llvmpipe"), rasteriser_threads);
        ASSERT_TRUE((*second)->make_current());
        EXPECT_FALSE(renderer_name().empty());
    }
    EXPECT_EQ(threads_named_once("llvmpipe", 0), 0);
    // The renderer made on need after a probe: a fresh context on a fresh display.
    auto again = HeadlessContext::create();
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_NE(renderer_name().find("llvmpipe"), std::string::npos);
    EXPECT_GT(threads_named("llvmpipe"), 0);
}

// A 4x4 target cleared to a colour and drawn with a scissored clear, read back, in the current context.
std::array<std::uint8_t, 64> drawn_pixels() {
    GLuint texture = 0, framebuffer = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, 4, 4);
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, 4, 4);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, 2, 2);
    glClearColor(1.0f, 0.0f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::array<std::uint8_t, 64> pixels{};
    glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()), pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return pixels;
}

TEST(SurfacelessDisplay, AContextAskingForFewerRasteriserThreadsGetsThemBesideTheSharedOnes) {
    ASSERT_EQ(threads_named_once("llvmpipe", 0), 0) << "a context of another test is still alive";
    if (!g_rasterizer_threads_ours) GTEST_SKIP() << "the rasteriser's thread count was set from outside";
    const std::string before = std::getenv(kRasterizerThreadsVariable);
    auto shared = HeadlessContext::create();
    ASSERT_TRUE(shared) << shared.error().message;
    if (renderer_name().find("llvmpipe") == std::string::npos) GTEST_SKIP() << "not the software rasteriser";
    const auto on_shared = drawn_pixels();
    const int shared_threads = threads_named("llvmpipe");
    ASSERT_GT(shared_threads, 2);
    {
        auto few = HeadlessContext::create(2u);
        ASSERT_TRUE(few) << few.error().message;
        EXPECT_EQ(threads_named_once("llvmpipe", shared_threads + 2), shared_threads + 2);
        EXPECT_EQ(std::string(std::getenv(kRasterizerThreadsVariable)), before);
        EXPECT_NE(renderer_name().find("llvmpipe"), std::string::npos);
        EXPECT_EQ(drawn_pixels(), on_shared);
        // The shared display's contexts go on working beside it.
        ASSERT_TRUE((*shared)->make_current());
        EXPECT_EQ(drawn_pixels(), on_shared);
    }
    EXPECT_EQ(threads_named_once("llvmpipe", shared_threads), shared_threads);
    // A count set from outside is the process's for every display.
    g_rasterizer_threads_ours = false;
    {
        auto kept = HeadlessContext::create(2u);
        g_rasterizer_threads_ours = true;
        ASSERT_TRUE(kept) << kept.error().message;
        EXPECT_EQ(threads_named("llvmpipe"), shared_threads);
        EXPECT_EQ(drawn_pixels(), on_shared);
    }
}

// Contexts that draw at the same time each get a rasteriser of their own by asking for different
// own displays (one rasteriser draws one scene at a time for all its contexts); the same one
// asked again, or one past the last, shares a rasteriser already there.
TEST(SurfacelessDisplay, ContextsAskingForDifferentOwnDisplaysGetRasterisersOfTheirOwn) {
    ASSERT_EQ(threads_named_once("llvmpipe", 0), 0) << "a context of another test is still alive";
    if (!g_rasterizer_threads_ours) GTEST_SKIP() << "the rasteriser's thread count was set from outside";
    auto shared = HeadlessContext::create();
    ASSERT_TRUE(shared) << shared.error().message;
    if (renderer_name().find("llvmpipe") == std::string::npos) GTEST_SKIP() << "not the software rasteriser";
    const auto on_shared = drawn_pixels();
    const int shared_threads = threads_named("llvmpipe");
    struct Case {
        unsigned display;
        int threads_after;  // beyond the shared display's
    };
    const Case cases[] = {{0, 2}, {1, 4}, {2, 6}, {1, 6}, {kOwnDisplays, 6}};
    std::vector<std::unique_ptr<HeadlessContext>> held;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "own display " << c.display);
        auto context = HeadlessContext::create(2u, c.display);
        ASSERT_TRUE(context) << context.error().message;
        EXPECT_EQ(threads_named_once("llvmpipe", shared_threads + c.threads_after), shared_threads + c.threads_after);
        EXPECT_EQ(drawn_pixels(), on_shared);
        held.push_back(std::move(*context));
    }
    // Each display's rasteriser leaves with the last of its contexts.
    held.erase(held.begin() + 3);  // the second on display 1
    EXPECT_EQ(threads_named_once("llvmpipe", shared_threads + 6), shared_threads + 6);
    held.erase(held.begin() + 2);  // display 2's only one
    EXPECT_EQ(threads_named_once("llvmpipe", shared_threads + 4), shared_threads + 4);
    held.clear();
    EXPECT_EQ(threads_named_once("llvmpipe", shared_threads), shared_threads);
    ASSERT_TRUE((*shared)->make_current());
    EXPECT_EQ(drawn_pixels(), on_shared);
}

}  // namespace
}  // namespace corvanta::gpu
