#pragma once
// Whether this export must composite SDR frames on the CPU because its GL adapter renders the
// GPU composite unreliably.
#include <functional>
#include <optional>
#include <string>

#include "compositor/headless/headless_renderer.h"
#include "core/result.h"

namespace corvanta::export_::job {

using AdapterProbe = std::function<Result<compositor::headless::AdapterDescription>(std::uint8_t backend)>;

// Lower-case ASCII letters and digits; every other character splits words; single spaces.
[[nodiscard]] std::string normalize_probe_name(std::string_view name);

// False without probing when `skip` or `hdr` is set; false when the probe fails (debug log).
[[nodiscard]] bool needs_legacy_intel_gl_path(bool skip, bool hdr, std::uint8_t backend, const AdapterProbe& probe);

// What can make the adapter change how an export runs: a GPU pass the export may take on some
// adapter, or a hardware decode that the legacy adapter rule refuses.
struct AdapterNeedFacts {
    bool one_regular_clip = true;     // more clips or a 360 recording: their sources are not known here
    bool source_transformed = false;  // rotated, cropped, flipped or resized
    bool gpu_drawn_elements = false;
    bool animations = false;
    bool renderer_given = false;  // the caller brings its own renderer
    bool hardware_decode_possible = false;
};
[[nodiscard]] bool adapter_can_matter(const AdapterNeedFacts& facts);

// The adapter an SDR export plans with. Where it cannot matter the GL driver is not loaded: the
// name the editor already knows stands for it, and without one there is none, as on a machine
// without EGL. Otherwise the adapter is probed.
[[nodiscard]] Result<compositor::headless::AdapterDescription> plan_adapter(bool can_matter,
                                                                            const std::optional<std::string>& known_name,
                                                                            std::uint8_t backend, const AdapterProbe& probe);

}  // namespace corvanta::export_::job
