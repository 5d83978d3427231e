/*
 * Checks that the store keeps one pipeline per type, calls a factory only while it holds none, and
 * forwards trim to what it holds.
 */
#include <gtest/gtest.h>

#include "gpu/pipelines.h"

namespace corvanta::gpu {
namespace {

// Counts trims in the test's own variable, so the calls can be seen from outside the store.
struct Trail final : GpuPipeline {
    int* trims;
    explicit Trail(int* t) : trims(t) {}
    void trim() override { ++*trims; }
};
struct Gauge final : GpuPipeline {};

TEST(GpuPipelineStore, OnePipelinePerTypeMadeOnFirstUseAndTrimmed) {
    GpuPipelineStore store;
    int made = 0, trims = 0;
    const auto make_trail = [&] {
        ++made;
        return std::make_unique<Trail>(&trims);
    };
    EXPECT_EQ(store.find<Trail>(), nullptr);
    Trail* first = store.get_or_create<Trail>(make_trail);
    EXPECT_EQ(store.get_or_create<Trail>(make_trail), first);
    EXPECT_EQ(made, 1);
    // a pipeline that cannot be made yet is asked again next time
    EXPECT_EQ(store.get_or_create<Gauge>([] { return std::unique_ptr<Gauge>(); }), nullptr);
    // The null result above was not kept, so this factory runs.
    EXPECT_NE(store.get_or_create<Gauge>([] { return std::make_unique<Gauge>(); }), nullptr);
    store.trim();
    store.trim();
    EXPECT_EQ(trims, 2);
    EXPECT_EQ(store.find<Trail>(), first);
}

}  // namespace
}  // namespace corvanta::gpu
