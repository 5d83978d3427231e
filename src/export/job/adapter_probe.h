#pragma once
// Whether this export must composite SDR frames on the CPU because its GL adapter renders the
// GPU composite unreliably.
#include <functional>
#include <string>

#include "compositor/headless/headless_renderer.h"
#include "core/result.h"

namespace corvanta::export_::job {

using AdapterProbe = std::function<Result<compositor::headless::AdapterDescription>(std::uint8_t backend)>;

// Lower-case ASCII letters and digits; every other character splits words; single spaces.
[[nodiscard]] std::string normalize_probe_name(std::string_view name);

// False without probing when `skip` or `hdr` is set; false when the probe fails (debug log).
[[nodiscard]] bool needs_legacy_intel_gl_path(bool skip, bool hdr, std::uint8_t backend, const AdapterProbe& probe);

}  // namespace corvanta::export_::job
