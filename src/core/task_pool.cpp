#include "core/task_pool.h"

#include <pthread.h>

#include "core/panic.h"
#include "core/thread_setup.h"

namespace corvanta {
namespace {
// A job that panics or throws fails alone: the report is written and the thread goes on.
void run_job(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        report_escaped_exception(std::current_exception());
    }
}
}  // namespace

void set_current_thread_name(const std::string& name) {
    // Linux limits thread names to 15 characters.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

TaskPool::TaskPool(std::size_t threads, std::string name) {
    if (threads == 0) threads = 1;
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this, name] {
            prepare_current_thread(name);
            while (auto job = jobs_.recv()) run_job(*job);
        });
    }
}

TaskPool::~TaskPool() {
    jobs_.close();
    threads_.clear();  // jthread joins
}

bool TaskPool::spawn(std::function<void()> job) { return jobs_.send(std::move(job)); }

SerialQueue::SerialQueue(std::string name)
    : thread_([this, name] {
          prepare_current_thread(name);
          while (auto job = jobs_.recv()) run_job(*job);
      }) {}

SerialQueue::~SerialQueue() {
    jobs_.close();
    if (thread_.joinable()) thread_.join();
}

bool SerialQueue::submit(std::function<void()> job) { return jobs_.send(std::move(job)); }

}  // namespace corvanta
