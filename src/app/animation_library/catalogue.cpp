#include "app/animation_library/catalogue.h"

#include <algorithm>
#include <map>
#include <utility>

#include "compositor/lottie/lottie_animation.h"
#include "core/log.h"
#include "core/text_helpers.h"

namespace corvanta::app::animation_library {

namespace {

const std::map<std::string_view, std::string_view>& documents() {
    static const std::map<std::string_view, std::string_view> docs = {
#include "animation_documents.inc"
    };
    return docs;
}

std::string_view document(std::string_view id) {
    const auto& docs = documents();
    const auto it = docs.find(id);
    return it == docs.end() ? std::string_view{} : it->second;
}

bool contains_lower(std::string_view haystack, const std::string& needle) {
    return lower_full(haystack).find(needle) != std::string::npos;
}

}  // namespace

std::string_view category_label(AnimationCategory c) {
    const auto i = static_cast<std::size_t>(c);
    return i < kCategoryLabels.size() ? kCategoryLabels[i] : kCategoryLabels[0];
}

bool AnimationLibraryEntry::matches_search(std::string_view search) const {
    if (search.empty()) return true;
    const std::string wanted = lower_full(search);
    if (contains_lower(name, wanted)) return true;
    for (auto tag : tags)
        if (contains_lower(tag, wanted)) return true;
    return contains_lower(description, wanted);
}

bool AnimationLibraryEntry::in_category(AnimationCategory filter) const {
    return filter == AnimationCategory::All || filter == category;
}

std::vector<AnimationLibraryEntry> builtin_animations() {
    using C = AnimationCategory;
    const std::vector<std::string_view> countdown_tags = {"countdown", "timer", "3", "2", "1", "start", "go", "numbers"};
    auto entry = [](std::string_view id, std::string_view name, C c, std::vector<std::string_view> tags,
                    std::string_view description) {
        return AnimationLibraryEntry{id, name, std::move(tags), description, document(id), c};
    };
    return {
        entry("success", "Checkmark", C::Celebrations, {"check", "done", "complete", "success", "tick"},
              "Simple checkmark animation for success"),
        entry("confetti", "Confetti", C::Celebrations, {"party", "celebrate", "explosion", "colorful"},
              "Colorful confetti explosion"),
        entry("checkmark", "Trophy", C::Achievements, {"trophy", "winner", "gold", "first", "champion", "pr"},
              "Golden trophy for achievements"),
        entry("trophy2", "Trophy 2", C::Achievements, {"trophy", "winner", "gold", "first", "champion", "pr", "cup"},
              "Trophy animation (style 2)"),
        entry("star", "Star", C::Decorative, {"star", "favorite", "rating", "shine", "sparkle"}, "Animated star"),
        entry("like", "Thumbs Up", C::Celebrations, {"thumbs", "up", "approve", "good", "nice"}, "Thumbs up approval animation"),
        entry("countdown", "Countdown", C::Countdowns, countdown_tags, "Countdown timer animation"),
        entry("countdown2", "Countdown 2", C::Countdowns, countdown_tags, "Countdown timer animation (style 2)"),
        entry("finish_line", "Finish Line", C::Celebrations, {"finish", "end", "complete", "done", "race", "flag", "goal"},
              "Finish line banner with text"),
        entry("countdown3", "Countdown 3", C::Countdowns, countdown_tags, "Countdown timer animation (style 3)"),
        entry("cycle", "Cyclist", C::Decorative, {"bike", "bicycle", "cycling", "rider", "pedal", "sport"}, "Animated cyclist"),
    };
}

const std::vector<AnimationLibraryEntry>& catalogue() {
    static const std::vector<AnimationLibraryEntry> entries = builtin_animations();
    return entries;
}

const AnimationLibraryEntry* find(std::span<const AnimationLibraryEntry> entries, std::string_view id) {
    for (const auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

std::optional<Thumbnail> render_thumbnail(const AnimationLibraryEntry& entry) {
    namespace anim = compositor::lottie::animation;
    auto loaded = anim::LottieAnimation::from_data(entry.data, 64, 64);
    if (!loaded) {
        log::event(log::Level::Warn, "corvanta::app::animation_library", "Failed to load animation for thumbnail",
                   {{"animation_id", std::string(entry.id)}, {"error", loaded.error().message}});
        return std::nullopt;
    }
    const double time = loaded->total_frames() > 10 ? loaded->duration() / 2.0 : 0.0;
    const auto image = loaded->render_frame(time, anim::AnimationPlaybackMode::ClampToEnd, 1.0f);
    Thumbnail t{image.width, image.height, image.pixels ? *image.pixels : std::vector<std::uint8_t>{}};
    // The player draws premultiplied B, G, R, A; images are shown as straight R, G, B, A.
    for (std::size_t i = 0; i + 3 < t.rgba.size(); i += 4) {
        std::swap(t.rgba[i], t.rgba[i + 2]);
        if (const unsigned a = t.rgba[i + 3]; a > 0 && a < 255)
            for (std::size_t c = 0; c < 3; ++c)
                t.rgba[i + c] = static_cast<std::uint8_t>(std::min(255u, (t.rgba[i + c] * 255u + a / 2) / a));
    }
    return t;
}

}  // namespace corvanta::app::animation_library
