#pragma once
// The one-shot "analytics-gpu-probe": the adapter behind a surfaceless GL context.
#include <memory>
#include <optional>
#include <string>

namespace corvanta::analytics {

struct SharedSystemInfo;

struct ProbedGpu {
    std::string adapter_name;  // GL_RENDERER
    std::string backend;       // "Gl"
};

// None when no GL context can be made.
[[nodiscard]] std::optional<ProbedGpu> probe_gpu();
// Fills the GPU facts that are still absent; an export's values stay.
void apply_probed_gpu(SharedSystemInfo& facts, const ProbedGpu& gpu);
// The thread body.
void run_gpu_probe(std::shared_ptr<SharedSystemInfo> facts);

}  // namespace corvanta::analytics
