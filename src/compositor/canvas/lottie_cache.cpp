#include "compositor/canvas/lottie_cache.h"

#include "compositor/canvas/overlay_routines.h"
#include "core/panic.h"

namespace corvanta::compositor::overlay {

LottieCache& LottieCache::operator=(const LottieCache& other) {
    if (this != &other) entries_.clear();
    return *this;
}

Result<std::string> LottieCache::load(const std::string& key, const std::string& bytes, std::uint32_t width,
                                      std::uint32_t height) {
    const auto& loader = overlay_routines().load_lottie;
    if (!loader) return fail("Lottie player not available");
    auto shared = std::make_shared<const std::string>(bytes);
    auto animation = loader(std::move(shared), width, height);
    if (!animation) return tl::unexpected(animation.error());
    if (!*animation) return fail("Lottie player returned no animation");
    const double duration = (*animation)->duration_seconds();
    entries_[key] = LottieEntry{std::move(*animation), duration};
    return key;
}

std::optional<double> LottieCache::duration(const std::string& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.duration_s;
}

void LottieCache::unload(const std::string& key) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) it->second.animation.reset();
}

std::optional<LottieFrame> LottieCache::render_from_cache(const std::string& key, double t, std::uint8_t mode,
                                                          float opacity) {
    if (in_use_) panic("Lottie cache borrowed twice");
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.animation) return std::nullopt;
    in_use_ = true;
    auto frame = it->second.animation->render_frame(t, mode, opacity);
    in_use_ = false;
    return frame;
}

}  // namespace corvanta::compositor::overlay
