#pragma once
// The hint of a failed export that points at a Windows GPU rendering issue: the rule and its card.
#include <optional>
#include <string>
#include <string_view>

#include "project/export_enums.h"
#include "ui/element.h"

namespace corvanta::app::views {

// True on Windows when the error names the GPU renderer, the preference is not DirectX 12 and the
// recorded back-end is Vulkan or unknown.
[[nodiscard]] bool should_show_gpu_export_hint(bool is_windows, std::string_view error, project::ExportGraphicsBackend preference,
                                               const std::optional<std::string>& recorded_backend);
// The amber card with "Use DirectX 12".
ui::Element gpu_export_hint();

}  // namespace corvanta::app::views
