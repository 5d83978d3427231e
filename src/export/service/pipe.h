#pragma once
// Channel ends with ownership: the channel closes when its receiver is dropped (every later send
// fails) or when the last sender is dropped (the receiver drains what is queued, then sees the end).
// This is how an export thread announces "no more input" or "I am gone".
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "core/channel.h"

namespace corvanta::export_::service {

template <typename T>
class Sender;
template <typename T>
class Receiver;
template <typename T>
std::pair<Sender<T>, Receiver<T>> make_pipe(std::size_t capacity);

template <typename T>
class Sender {
public:
    Sender() = default;
    // Blocks while the channel is full; false (value dropped) when the receiver is gone.
    bool send(T value) const { return state_ && state_->channel.send(std::move(value)); }
    // Never blocks; false when full or closed (the value is dropped).
    bool try_send(T value) const { return state_ && state_->channel.try_send(std::move(value)); }
    [[nodiscard]] bool valid() const { return static_cast<bool>(state_); }
    void reset() { state_.reset(); }

private:
    struct State {
        explicit State(ChannelPtr<T> c) : channel_ptr(std::move(c)), channel(*channel_ptr) {}
        ~State() { channel.close(); }
        ChannelPtr<T> channel_ptr;
        Channel<T>& channel;
    };
    explicit Sender(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;  // shared by every clone; the last one closes the channel

    template <typename U>
    friend std::pair<Sender<U>, Receiver<U>> make_pipe(std::size_t capacity);
};

template <typename T>
class Receiver {
public:
    Receiver() = default;
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        if (this != &o) {
            close();
            channel_ = std::move(o.channel_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // Blocks; nullopt once every sender is gone and the queue is empty.
    std::optional<T> recv() { return channel_ ? channel_->recv() : std::nullopt; }
    std::optional<T> try_recv() { return channel_ ? channel_->try_recv() : std::nullopt; }
    template <typename Rep, typename Period>
    std::optional<T> recv_timeout(std::chrono::duration<Rep, Period> timeout, RecvStatus* status = nullptr) {
        if (!channel_) {
            if (status) *status = RecvStatus::Closed;
            return std::nullopt;
        }
        return channel_->recv_timeout(timeout, status);
    }
    [[nodiscard]] bool valid() const { return static_cast<bool>(channel_); }

    // Drops the receiving end: senders fail from now on and queued values are freed.
    void close() {
        if (!channel_) return;
        channel_->close();
        while (channel_->try_recv()) {}
        channel_.reset();
    }

private:
    explicit Receiver(ChannelPtr<T> c) : channel_(std::move(c)) {}
    ChannelPtr<T> channel_;

    template <typename U>
    friend std::pair<Sender<U>, Receiver<U>> make_pipe(std::size_t capacity);
};

// A bounded channel (capacity 0 = unbounded) split into its two ends.
template <typename T>
std::pair<Sender<T>, Receiver<T>> make_pipe(std::size_t capacity) {
    auto channel = make_channel<T>(capacity);
    auto state = std::make_shared<typename Sender<T>::State>(channel);
    return {Sender<T>(std::move(state)), Receiver<T>(std::move(channel))};
}

}  // namespace corvanta::export_::service
