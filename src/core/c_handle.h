#pragma once
// RAII for C handles: wrap a resource the moment it is created.
//   using CairoPtr = CHandle<cairo_t, cairo_destroy>;
// For free functions taking a pointer-to-pointer (av_frame_free), write a small lambda deleter.
#include <memory>
#include <type_traits>

namespace corvanta {

template <auto Fn>
struct CDeleter {
    template <typename T>
    void operator()(T* p) const noexcept {
        if (p) Fn(p);
    }
};

template <typename T, auto Fn>
using CHandle = std::unique_ptr<T, CDeleter<Fn>>;

// Runs a callable at scope exit unless dismissed.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (active_) f_();
    }
    void dismiss() noexcept { active_ = false; }

private:
    F f_;
    bool active_ = true;
};

}  // namespace corvanta
