/*
 * Times the CPU and the GPU stitcher on the same grey pictures and picks the one with the lower
 * frame time. choose_stitcher holds its mutex during the measurement, so threads that arrive
 * meanwhile wait for it. A time of 0 means no usable measurement, and the CPU is the choice
 * whenever the GPU has none.
 */
#include "panoweld/nv12/stitcher_choice.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "panoweld/nv12/cpu_stitcher.h"

namespace panoweld::nv12 {

namespace {

constexpr int kTrialFrames = 4;  // the first of each is a warm-up

using Clock = std::chrono::steady_clock;

template <class Fn>
double best_ms(const Fn& frame) {
    double best = 0;
    for (int i = 0; i < kTrialFrames; ++i) {
        const auto start = Clock::now();
        // One failed frame discards the whole trial, since 0 reads as not measured.
        if (!frame(i)) return 0;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Frame 1 seeds the minimum because best still holds 0, which no real time would beat.
        // Times of 9, 5, 4 and 6 ms give 4.
        if (i == 1 || (i > 1 && ms < best)) best = ms;
    }
    return best;
}

}  // namespace

std::string_view stitcher_kind_name(StitcherKind kind) {
    switch (kind) {
        case StitcherKind::Cpu: return "CPU";
        case StitcherKind::Gpu: return "GPU";
    }
    return "CPU";
}

StitcherChoice measure_stitchers(std::uint32_t L, std::uint32_t W, std::uint32_t H, const TrialParams& params) {
    // Mid-grey lenses: both stitchers' time does not depend on the pictures.
    const std::vector<std::uint8_t> y(std::size_t(L) * L, 128), uv(std::size_t(L) * L / 2, 128);
    std::vector<std::uint8_t> out_y(std::size_t(W) * H), out_uv(std::size_t(W) * H / 2);
    const Plane luma{out_y.data(), out_y.size(), W}, chroma{out_uv.data(), out_uv.size(), W};
    StitcherChoice c;

    if (auto cpu = CpuNv12Stitcher::create(L, W, H)) {
        // U and V share one interleaved plane: V starts a byte later and both advance by 2.
        const LensPicture lens{y.data(), L, uv.data(), uv.data() + 1, L, 2};
        c.cpu_ms = best_ms([&](int i) {
            (*cpu)->stitch_frame(params(i), true, {lens, lens}, luma, chroma);
            return true;
        });
    }
    if (auto gpu = Nv12Stitcher::create(L, W, H)) {
        c.gpu_ms = best_ms([&](int i) {
            // Uploads and read-back included, as in an export.
            for (int lens = 0; lens < 2; ++lens)
                if (!(*gpu)->upload_luma(lens, y.data(), L) || !(*gpu)->upload_chroma(lens, uv.data(), L)) return false;
            return static_cast<bool>((*gpu)->stitch_frame(params(i), true, luma, chroma));
        });
    }
    // 12 ms on the CPU against 8 on the GPU picks the GPU; equal times stay with the CPU.
    c.kind = c.gpu_ms > 0 && (c.cpu_ms <= 0 || c.gpu_ms < c.cpu_ms) ? StitcherKind::Gpu : StitcherKind::Cpu;
    return c;
}

StitcherChoice choose_stitcher(std::uint32_t L, std::uint32_t W, std::uint32_t H, const TrialParams& params) {
    static std::mutex mutex;
    static std::optional<StitcherChoice> kept;  // guarded by mutex
    std::lock_guard lock(mutex);
    if (kept) return *kept;
    const auto measured = measure_stitchers(L, W, H, params);
    // Sizes that neither stitcher takes measure nothing; the next call tries again.
    if (measured.cpu_ms > 0 || measured.gpu_ms > 0) kept = measured;
    return measured;
}

}  // namespace panoweld::nv12
