/*
 * Turns environment text into blit gains or a debug view number by folding the name and comparing
 * it with fixed spellings; an unset or unknown name falls through to all-ones gains or view 0.
 */
#include "compositor/voxel_luxe/lookdev.h"

#include <cstdlib>
#include <string>

#include "core/text_helpers.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

// An unset name stays empty, and an empty optional equals no literal, so callers need no null
// check. " High " becomes "high".
std::optional<std::string> folded(std::optional<std::string_view> name) {
    if (!name) return std::nullopt;
    std::string s(trim_space(*name));
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The view points into the environment's own storage, so use it before anything changes the
// variable; folded copies it.
std::optional<std::string_view> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string_view(v);
}

}  // namespace

LookdevGains reflection_factors(std::optional<std::string_view> name) {
    const auto n = folded(name);
    if (n == "low" || n == "reflection_low" || n == "low_reflection")
        return {0.72f, 0.82f, 0.88f, 0.78f, 0.92f, 0.55f, 0.80f, 0.94f, 0.96f, 0.95f, 0.90f};
    if (n == "high" || n == "reflection_high" || n == "high_reflection")
        return {1.28f, 1.16f, 1.18f, 1.18f, 1.12f, 1.32f, 1.12f, 1.08f, 1.04f, 1.03f, 1.08f};
    LookdevGains neutral;
    neutral.fill(1.0f);
    return neutral;
}

std::uint8_t mask_role_for_name(std::optional<std::string_view> name) {
    const auto n = folded(name);
    if (n == "alpha" || n == "silhouette" || n == "source_alpha") return 1;
    if (n == "side" || n == "depth" || n == "side_depth") return 2;
    if (n == "shadow" || n == "contact" || n == "contact_mask") return 3;
    if (n == "reflection" || n == "reflection_mask") return 4;
    return 0;
}

LookdevGains lookdev_from_environment() {
    // A variable set to empty text still counts as set, so the second name is then not consulted.
    auto name = env("KELVO_3D_LOOKDEV");
    if (!name) name = env("VOXEL_LUXE_LOOKDEV");
    return reflection_factors(name);
}

std::uint8_t debug_view_from_environment() { return mask_role_for_name(env("VOXEL_LUXE_DEBUG_VIEW")); }

}  // namespace corvanta::compositor::voxel_luxe
