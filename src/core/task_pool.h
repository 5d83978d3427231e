#pragma once
// A fixed pool of threads for blocking work, and a queue that runs its jobs one at a time.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/channel.h"

namespace corvanta {

class TaskPool {
public:
    explicit TaskPool(std::size_t threads, std::string name = "blocking-pool");
    ~TaskPool();  // finishes queued jobs, then joins
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // False once the pool is shutting down.
    bool spawn(std::function<void()> job);
    std::size_t size() const { return threads_.size(); }

private:
    Channel<std::function<void()>> jobs_;
    std::vector<std::jthread> threads_;
};

// Runs submitted jobs strictly one after another, in order, on a thread of its own.
class SerialQueue {
public:
    explicit SerialQueue(std::string name = "serial-queue");
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    bool submit(std::function<void()> job);
    std::size_t pending() const { return jobs_.size(); }

private:
    Channel<std::function<void()>> jobs_;
    std::jthread thread_;
};

void set_current_thread_name(const std::string& name);

}  // namespace corvanta
