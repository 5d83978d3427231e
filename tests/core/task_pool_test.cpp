/*
 * Queues short sleeping jobs and lets the destructors wait for them, then inspects what the jobs
 * left behind. The results are read only after the inner scope has closed, since nothing else here
 * waits for the jobs.
 */
#include "core/task_pool.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

TEST(TaskPool, RunsEveryJobAndJoinsOnDestruction) {
    std::atomic<int> done{0};
    {
        corvanta::TaskPool pool(4);
        for (int i = 0; i < 100; ++i)
            pool.spawn([&] {
                std::this_thread::sleep_for(1ms);
                ++done;
            });
    }
    EXPECT_EQ(done.load(), 100);
}

TEST(SerialQueue, RunsOneAtATimeInOrder) {
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> max_running{0};
    {
        corvanta::SerialQueue q;
        for (int i = 0; i < 20; ++i)
            q.submit([&, i] {
                int now = ++running;
                max_running = std::max(max_running.load(), now);
                std::this_thread::sleep_for(1ms);
                // The vector has no lock; this is sound only because the queue never overlaps two
                // jobs, which the running counter checks.
                order.push_back(i);
                --running;
            });
    }
    EXPECT_EQ(max_running.load(), 1);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}
