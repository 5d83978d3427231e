#pragma once
// The canvas's loaded Lottie animations by source key. The player behind an entry is reached
// through a loader that the Lottie module registers (overlay_routines.h); until then loads fail.
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace corvanta::compositor::overlay {

// One rendered frame: premultiplied, bytes B, G, R, A (Cairo's ARGB32), row-major, stride
// width * 4. A repeated frame keeps its id and shares its pixels.
struct LottieFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    std::uint64_t id = 0;
    // The part of the frame the document covers, its own shape centred in the frame; a zero
    // width or height stands for the whole frame.
    std::uint32_t content_x = 0;
    std::uint32_t content_y = 0;
    std::uint32_t content_width = 0;
    std::uint32_t content_height = 0;
};

class LottieAnimation {
public:
    virtual ~LottieAnimation() = default;
    [[nodiscard]] virtual double duration_seconds() const = 0;
    // Play-mode codes: 0 loop, 1 clamp to end, 3 play once, 4 ping-pong.
    [[nodiscard]] virtual std::optional<LottieFrame> render_frame(double t, std::uint8_t mode, float opacity) = 0;
    // The frame drawn at width x height, the document fitted and centred in it; a player that
    // draws at one size only gives its own frame.
    [[nodiscard]] virtual std::optional<LottieFrame> render_frame_at(double t, std::uint8_t mode, float opacity,
                                                                     std::uint32_t /*width*/, std::uint32_t /*height*/) {
        return render_frame(t, mode, opacity);
    }
    // The size of the part of its loaded frame the document covers (its shape); zeros when not known.
    [[nodiscard]] virtual std::pair<std::uint32_t, std::uint32_t> content_size() const { return {0, 0}; }
    // Forgets the last full-opacity frame, so the next render draws afresh.
    virtual void invalidate_cached_frame() {}
};

struct LottieEntry {
    std::shared_ptr<LottieAnimation> animation;  // null once unloaded
    double duration_s = 0.0;
    std::uint64_t frame_bytes = 0;  // the frame buffers the animation holds
};

// Past this many bytes of frame buffers a load logs a warning; nothing is evicted.
inline constexpr std::uint64_t kLottieFrameBytesWarning = 256ull * 1024 * 1024;

class LottieCache {
public:
    LottieCache() = default;
    // A copy is a new, empty cache (the export preview copy starts without animations).
    LottieCache(const LottieCache&) {}
    LottieCache& operator=(const LottieCache& other);
    LottieCache(LottieCache&&) noexcept = default;
    LottieCache& operator=(LottieCache&&) noexcept = default;

    // Copies the bytes, creates the animation at width x height and replaces the key's entry.
    // On failure nothing is stored and an earlier animation under the key stays.
    Result<std::string> load(const std::string& key, const std::string& bytes, std::uint32_t width, std::uint32_t height);
    [[nodiscard]] bool contains(const std::string& key) const { return entries_.contains(key); }
    [[nodiscard]] std::optional<double> duration(const std::string& key) const;
    // Drops the loaded animation and keeps the entry; a missing key does nothing.
    void unload(const std::string& key);
    // The key's frame at t with the opacity applied; none when nothing is loaded under the key.
    [[nodiscard]] std::optional<LottieFrame> render_from_cache(const std::string& key, double t, std::uint8_t mode,
                                                               float opacity);
    // The key's frame drawn at the size its document covers fitted into a box of box_width x
    // box_height pixels, never larger than the loaded frame's part: a small box costs a small
    // picture. A player that cannot tell its shape gives its loaded frame.
    [[nodiscard]] std::optional<LottieFrame> render_fitted(const std::string& key, double t, std::uint8_t mode, float opacity,
                                                           float box_width, float box_height);
    // The next render of the key draws afresh; a missing key does nothing.
    void invalidate_cached_frame(const std::string& key);
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] std::uint64_t frame_bytes() const;
    // The frame shrunk to width x height once and kept while the frame stays the key's current
    // one: a large frame drawn small every redraw would be filtered down afresh each time.
    [[nodiscard]] std::optional<LottieFrame> scaled_frame(const std::string& key, const LottieFrame& frame, std::uint32_t width,
                                                          std::uint32_t height);

private:
    struct ScaledKey {
        std::string key;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        auto operator<=>(const ScaledKey&) const = default;
    };
    std::map<std::string, LottieEntry> entries_;
    std::map<ScaledKey, LottieFrame> scaled_;  // the source frame's id with the shrunk pixels
    bool in_use_ = false;
};

}  // namespace corvanta::compositor::overlay

// The cache operations under the names the export side uses.
namespace corvanta::compositor::lottie::animation {
// The key shared with the caller on success.
Result<std::shared_ptr<const std::string>> load_from_bytes(overlay::LottieCache& cache, std::string_view key,
                                                           const std::string& bytes, std::uint32_t width, std::uint32_t height);
[[nodiscard]] std::optional<overlay::LottieFrame> render_from_cache(overlay::LottieCache& cache, const std::string& key, double t,
                                                                    std::uint8_t mode, float opacity);
void invalidate_cached_frame(overlay::LottieCache& cache, const std::string& key);
}  // namespace corvanta::compositor::lottie::animation
