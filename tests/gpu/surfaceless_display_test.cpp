// The shared surfaceless display lives while any headless context holds it: the software
// rasteriser's threads leave with the last context, and a context made afterwards works.
#include <chrono>
#include <dirent.h>
#include <epoxy/gl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "gpu/context.h"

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

}  // namespace
}  // namespace corvanta::gpu
