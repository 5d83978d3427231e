#pragma once
// A track's samples, shared by every copy of the track until one of them is changed. A long ride
// is hundreds of megabytes: the live tracks, the undo history, the saved document and a running
// save all hold the same samples, and editing a track's settings copies none of them.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::telemetry {

class PointBuffer {
public:
    using value_type = TelemetryPoint;
    using const_iterator = std::vector<TelemetryPoint>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    PointBuffer() = default;
    PointBuffer(std::vector<TelemetryPoint> points)  // NOLINT: a vector stands for its buffer
        : data_(points.empty() ? nullptr : std::make_shared<std::vector<TelemetryPoint>>(std::move(points))) {}
    PointBuffer& operator=(std::vector<TelemetryPoint> points) {
        *this = PointBuffer(std::move(points));
        return *this;
    }

    [[nodiscard]] const std::vector<TelemetryPoint>& vec() const noexcept { return data_ ? *data_ : empty_vector(); }
    operator const std::vector<TelemetryPoint>&() const noexcept { return vec(); }  // NOLINT

    [[nodiscard]] std::size_t size() const noexcept { return data_ ? data_->size() : 0; }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] const TelemetryPoint& operator[](std::size_t i) const noexcept { return (*data_)[i]; }
    [[nodiscard]] const TelemetryPoint& at(std::size_t i) const { return vec().at(i); }
    [[nodiscard]] const TelemetryPoint& front() const noexcept { return data_->front(); }
    [[nodiscard]] const TelemetryPoint& back() const noexcept { return data_->back(); }
    [[nodiscard]] const TelemetryPoint* data() const noexcept { return data_ ? data_->data() : nullptr; }
    [[nodiscard]] const_iterator begin() const noexcept { return vec().begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return vec().end(); }
    [[nodiscard]] const_iterator cbegin() const noexcept { return begin(); }
    [[nodiscard]] auto rbegin() const noexcept { return vec().rbegin(); }
    [[nodiscard]] auto rend() const noexcept { return vec().rend(); }

    // The samples to change in place: copied first when another track shares them. The reference
    // is good until this buffer is copied or assigned.
    [[nodiscard]] std::vector<TelemetryPoint>& mut() {
        if (!data_)
            data_ = std::make_shared<std::vector<TelemetryPoint>>();
        else if (data_.use_count() != 1)
            data_ = std::make_shared<std::vector<TelemetryPoint>>(*data_);
        return *data_;
    }
    // The samples as a vector of their own: moved out when no other track shares them.
    [[nodiscard]] std::vector<TelemetryPoint> take() {
        std::vector<TelemetryPoint> out;
        if (data_ && data_.use_count() == 1)
            out = std::move(*data_);
        else if (data_)
            out = *data_;
        data_.reset();
        return out;
    }
    void clear() noexcept { data_.reset(); }

    // Whether both hold the very same samples (not merely equal ones).
    [[nodiscard]] bool shares_with(const PointBuffer& other) const noexcept { return data_ == other.data_; }
    // How many tracks hold these samples (0 for none).
    [[nodiscard]] long holders() const noexcept { return data_.use_count(); }
    // The samples themselves, for a holder that must know them by identity: while it holds them
    // no track changes them in place (a change copies them first).
    [[nodiscard]] std::shared_ptr<const std::vector<TelemetryPoint>> share() const noexcept { return data_; }

    friend bool operator==(const PointBuffer& a, const PointBuffer& b) { return a.data_ == b.data_ || a.vec() == b.vec(); }
    friend bool operator==(const PointBuffer& a, const std::vector<TelemetryPoint>& b) { return a.vec() == b; }

private:
    static const std::vector<TelemetryPoint>& empty_vector() noexcept {
        static const std::vector<TelemetryPoint> none;
        return none;
    }
    std::shared_ptr<std::vector<TelemetryPoint>> data_;
};

}  // namespace corvanta::telemetry
