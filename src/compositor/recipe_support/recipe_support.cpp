/*
 * Turns a failed capability check into text for display. The device form builds the host's
 * capabilities from the adapter and hands them to the general form.
 */
#include "compositor/recipe_support/recipe_support.h"

namespace corvanta::compositor {

std::optional<std::string> recipe_unsupported_message(const kelvo::RecipeManifest& recipe, const kelvo::GpuCapabilities& host) {
    const auto report = kelvo::check_capabilities(recipe, host);
    if (!report) return std::nullopt;
    std::string text = report->to_string();
    // Only the end is trimmed, so the indents of the inner lines stay; the empty test comes first
    // because back() needs a character.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::optional<std::string> recipe_unsupported_message_for_device(const kelvo::RecipeManifest& recipe,
                                                                 const gpu::AdapterInfo& device, gpu::Format target_format) {
    auto host = kelvo::gl_host_capabilities(device);
    host.target_format = target_format;
    host.backend.reset();
    return recipe_unsupported_message(recipe, host);
}

}  // namespace corvanta::compositor
