#pragma once
// An optional value kept out of line: the size of a pointer while absent. For the rare, large
// blocks of a sample (drone and motorsport channels) that most rides never have, so a ride's
// millions of samples do not each carry room for them. Reads and writes as std::optional does.
#include <memory>
#include <optional>
#include <utility>

namespace corvanta::telemetry {

template <class T>
class Boxed {
public:
    Boxed() noexcept = default;
    Boxed(std::nullopt_t) noexcept {}                                                            // NOLINT: as std::optional
    Boxed(T value) : p_(std::make_unique<T>(std::move(value))) {}                                // NOLINT
    Boxed(const std::optional<T>& value) : p_(value ? std::make_unique<T>(*value) : nullptr) {}  // NOLINT
    Boxed(const Boxed& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& o) {
        if (this != &o) assign(o.p_.get());
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(std::nullopt_t) noexcept {
        p_.reset();
        return *this;
    }
    Boxed& operator=(T value) {
        if (p_)
            *p_ = std::move(value);
        else
            p_ = std::make_unique<T>(std::move(value));
        return *this;
    }
    Boxed& operator=(const std::optional<T>& value) {
        assign(value ? &*value : nullptr);
        return *this;
    }

    [[nodiscard]] bool has_value() const noexcept { return p_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    [[nodiscard]] T* operator->() noexcept { return p_.get(); }
    [[nodiscard]] const T* operator->() const noexcept { return p_.get(); }
    [[nodiscard]] T& operator*() noexcept { return *p_; }
    [[nodiscard]] const T& operator*() const noexcept { return *p_; }
    T& emplace() {
        p_ = std::make_unique<T>();
        return *p_;
    }
    void reset() noexcept { p_.reset(); }

    operator std::optional<T>() const { return p_ ? std::optional<T>(*p_) : std::nullopt; }  // NOLINT

    friend bool operator==(const Boxed& a, const Boxed& b) { return a.p_ && b.p_ ? *a.p_ == *b.p_ : a.p_ == b.p_; }
    friend bool operator==(const Boxed& a, const std::optional<T>& b) {
        return a.p_ && b ? *a.p_ == *b : a.has_value() == b.has_value();
    }
    friend bool operator==(const Boxed& a, const T& b) { return a.p_ && *a.p_ == b; }
    friend bool operator==(const Boxed& a, std::nullopt_t) noexcept { return !a.p_; }

private:
    void assign(const T* v) {
        if (!v)
            p_.reset();
        else if (p_)
            *p_ = *v;
        else
            p_ = std::make_unique<T>(*v);
    }
    std::unique_ptr<T> p_;
};

}  // namespace corvanta::telemetry
