#pragma once
// The one readable text for a recipe the GPU at hand cannot run: the export's layout check, the
// preview pipelines and the effects all report it in this form.
#include <optional>
#include <string>

#include "gpu/adapter.h"
#include "gpu/format_names.h"
#include "kelvo/capabilities/capabilities.h"

namespace corvanta::compositor {

// None when every requirement is met; else the name line and one "  - " line per unmet
// requirement, without a final line break.
[[nodiscard]] std::optional<std::string> recipe_unsupported_message(const kelvo::RecipeManifest& recipe,
                                                                    const kelvo::GpuCapabilities& host);

// The device's features and limits with the caller's target format; the backend is left open.
[[nodiscard]] std::optional<std::string> recipe_unsupported_message_for_device(const kelvo::RecipeManifest& recipe,
                                                                               const gpu::AdapterInfo& device,
                                                                               gpu::Format target_format);

}  // namespace corvanta::compositor
