#pragma once
// Stitches a view of two side-by-side NV12 lens pictures into a video-range NV12 picture on the
// GPU. Created and used on one thread; stitch_frame blocks until the picture is in place.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/result.h"
#include "panoweld/gpu/device.h"
#include "panoweld/rig/stitch_params.h"

namespace panoweld::nv12 {

inline constexpr std::uint32_t kMaxLensSize = 4096;
inline constexpr std::uint32_t kMaxOutputSide = 8192;

// A destination plane: `rows` lines of `stride` bytes.
struct Plane {
    std::uint8_t* data = nullptr;
    std::size_t length = 0;  // bytes
    std::size_t stride = 0;  // bytes per line
};

class Nv12Stitcher {
public:
    // Sizes: L even, H even, W a multiple of 4, L at most 4096 and half the largest texture, W and
    // H at most 8192; else "unsupported stitch size WxH from L".
    static corvanta::Result<std::unique_ptr<Nv12Stitcher>> create(std::uint32_t lens_size, std::uint32_t width,
                                                                  std::uint32_t height);
    ~Nv12Stitcher();
    Nv12Stitcher(const Nv12Stitcher&) = delete;
    Nv12Stitcher& operator=(const Nv12Stitcher&) = delete;

    // Lens 0 (A) at x = 0, lens 1 (B) at x = L; strides in bytes.
    corvanta::Status upload_luma(int lens, const std::uint8_t* data, std::size_t stride);
    corvanta::Status upload_chroma(int lens, const std::uint8_t* data, std::size_t stride);

    // `cancelled` is asked between slices of the wait for the GPU; a cancel ends the wait with an
    // error and leaves the destination untouched.
    corvanta::Status stitch_frame(const rig::StitchParams& params, bool full_range, Plane luma, Plane chroma,
                                  const std::function<bool()>& cancelled = {});

    std::array<std::uint32_t, 3> workgroups() const;
    const std::string& renderer() const;

    struct Gl;

private:
    Nv12Stitcher() = default;
    std::uint32_t L_ = 0, W_ = 0, H_ = 0;
    std::unique_ptr<Gl> gl_;
    std::vector<std::uint8_t> staging_;
};

// The 320-byte uniform: out_to_rig columns, size (W, H, k, full range), lens A, lens B.
std::array<float, 80> pack_params(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, bool full_range);

}  // namespace panoweld::nv12
