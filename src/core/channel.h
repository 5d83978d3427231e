#pragma once
// Multi-producer, multi-consumer channel. Unbounded by default; a bounded channel makes
// senders wait while it is full (back-pressure). close() wakes every waiting sender and receiver.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace corvanta {

enum class RecvStatus { Ok, Empty, Timeout, Closed };

template <typename T>
class Channel {
public:
    // capacity 0 means unbounded.
    explicit Channel(std::size_t capacity = 0) : capacity_(capacity) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Blocks while a bounded channel is full. Returns false (value dropped) when closed.
    bool send(T value) {
        std::unique_lock lock(mutex_);
        not_full_.wait(lock, [&] { return closed_ || capacity_ == 0 || queue_.size() < capacity_; });
        if (closed_) return false;
        queue_.push_back(std::move(value));
        lock.unlock();
        not_empty_.notify_one();
        return true;
    }

    // Never blocks: false when full or closed.
    bool try_send(T value) {
        std::unique_lock lock(mutex_);
        if (closed_ || (capacity_ != 0 && queue_.size() >= capacity_)) return false;
        queue_.push_back(std::move(value));
        lock.unlock();
        not_empty_.notify_one();
        return true;
    }

    // Blocks until a value arrives; nullopt once the channel is closed and drained.
    std::optional<T> recv() {
        std::unique_lock lock(mutex_);
        not_empty_.wait(lock, [&] { return closed_ || !queue_.empty(); });
        return pop_locked(lock);
    }

    std::optional<T> try_recv() {
        std::unique_lock lock(mutex_);
        return pop_locked(lock);
    }

    // Waits at most `timeout`. `status` (optional) tells a timeout from a closed channel.
    template <typename Rep, typename Period>
    std::optional<T> recv_timeout(std::chrono::duration<Rep, Period> timeout, RecvStatus* status = nullptr) {
        std::unique_lock lock(mutex_);
        bool ready = not_empty_.wait_for(lock, timeout, [&] { return closed_ || !queue_.empty(); });
        if (!ready) {
            if (status) *status = RecvStatus::Timeout;
            return std::nullopt;
        }
        auto v = pop_locked(lock);
        if (status) *status = v ? RecvStatus::Ok : RecvStatus::Closed;
        return v;
    }

    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        not_empty_.notify_all();
        not_full_.notify_all();
    }

    bool is_closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

    std::size_t capacity() const { return capacity_; }

private:
    std::optional<T> pop_locked(std::unique_lock<std::mutex>& lock) {
        if (queue_.empty()) return std::nullopt;
        T v = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        not_full_.notify_one();
        return v;
    }

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable not_empty_;
    std::condition_variable not_full_;
    std::deque<T> queue_;  // guarded by mutex_
    bool closed_ = false;  // guarded by mutex_
};

// A channel shared by a sender side and a receiver side on different threads.
template <typename T>
using ChannelPtr = std::shared_ptr<Channel<T>>;

template <typename T>
ChannelPtr<T> make_channel(std::size_t capacity = 0) {
    return std::make_shared<Channel<T>>(capacity);
}

}  // namespace corvanta
