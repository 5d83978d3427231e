/*
 * Checks the blocking channel between real threads: timeouts, closing, back pressure and delivery.
 * Short sleeps give a thread time to block before the test looks at it, and closing is what
 * releases it. The jthreads are declared after the channel they use, so they are joined before it
 * is destroyed.
 */
#include "core/channel.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using corvanta::Channel;
using corvanta::RecvStatus;

TEST(Channel, RecvTimeoutReportsTimeoutThenValue) {
    Channel<int> ch;
    RecvStatus st{};
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(ch.recv_timeout(30ms, &st));
    EXPECT_EQ(st, RecvStatus::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 30ms);

    std::jthread sender([&] {
        std::this_thread::sleep_for(10ms);
        ch.send(7);
    });
    auto v = ch.recv_timeout(5s, &st);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, 7);
    EXPECT_EQ(st, RecvStatus::Ok);
}

TEST(Channel, CloseWakesBlockedReceiverAndDrainsFirst) {
    Channel<int> ch;
    ch.send(1);
    EXPECT_EQ(*ch.recv(), 1);

    std::atomic<bool> woke{false};
    std::jthread receiver([&] {
        auto v = ch.recv();  // blocks until close
        // An empty result means closed and drained; no value was lost.
        EXPECT_FALSE(v);
        woke = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(woke);
    ch.close();
    receiver.join();
    EXPECT_TRUE(woke);

    // After close: no sends, but values sent before close are still delivered.
    Channel<int> ch2;
    ch2.send(5);
    ch2.close();
    EXPECT_FALSE(ch2.send(6));
    EXPECT_EQ(*ch2.recv(), 5);
    EXPECT_FALSE(ch2.recv());
    RecvStatus st{};
    // On a closed, empty channel the status is Closed and not Timeout, which lets a caller stop
    // polling.
    EXPECT_FALSE(ch2.recv_timeout(1s, &st));
    EXPECT_EQ(st, RecvStatus::Closed);
}

TEST(Channel, BoundedAppliesBackPressureAcrossThreads) {
    Channel<int> ch(2);
    EXPECT_TRUE(ch.try_send(1));
    EXPECT_TRUE(ch.try_send(2));
    EXPECT_FALSE(ch.try_send(3));  // full

    std::atomic<int> sent{0};
    std::jthread producer([&] {
        for (int i = 3; i <= 100; ++i) {
            ch.send(i);
            sent = i;
        }
        // Ends the receive loop below, which otherwise would wait for more after 100.
        ch.close();
    });
    std::this_thread::sleep_for(20ms);
    // `sent` is set after send returns, so 0 shows that the very first send, of 3, is still
    // waiting.
    EXPECT_EQ(sent.load(), 0);  // blocked: the channel is full
    EXPECT_LE(ch.size(), 2u);

    std::vector<int> got;
    while (auto v = ch.recv()) {
        got.push_back(*v);
        EXPECT_LE(ch.size(), 2u);
    }
    ASSERT_EQ(got.size(), 100u);
    // A single producer's values arrive in the order sent, including the two queued by try_send.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i], i + 1);
}

TEST(Channel, CloseWakesBlockedSender) {
    Channel<int> ch(1);
    ch.send(1);
    std::atomic<int> result{-1};
    std::jthread producer([&] { result = ch.send(2) ? 1 : 0; });
    std::this_thread::sleep_for(20ms);
    // -1 means send has not returned; after close it gives up and reports false, stored as 0.
    EXPECT_EQ(result.load(), -1);
    ch.close();
    producer.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(Channel, ManyProducersManyConsumersLoseNothing) {
    Channel<int> ch(8);
    std::atomic<long> sum{0};
    {
        std::vector<std::jthread> consumers;
        for (int c = 0; c < 4; ++c)
            consumers.emplace_back([&] {
                while (auto v = ch.recv()) sum += *v;
            });
        {
            std::vector<std::jthread> producers;
            for (int p = 0; p < 4; ++p)
                producers.emplace_back([&] {
                    for (int i = 1; i <= 1000; ++i) ch.send(i);
                });
        }
        // The inner scope has joined the producers by now. Closing earlier would refuse their
        // remaining sends; closing later than the consumers' join would leave them waiting
        // forever. The sum is read after both joins: 4 x 500500 = 2002000.
        ch.close();
    }
    EXPECT_EQ(sum.load(), 4L * 1000 * 1001 / 2);
}
