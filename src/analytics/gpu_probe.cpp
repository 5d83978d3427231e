#include "analytics/gpu_probe.h"

#include "analytics/analytics.h"
#include "core/thread_setup.h"
#include "gpu/adapter.h"
#include "gpu/context.h"

namespace corvanta::analytics {

std::optional<ProbedGpu> probe_gpu() {
    auto context = gpu::HeadlessContext::create();
    if (!context || !(*context)->make_current()) return std::nullopt;
    const auto adapter = gpu::query_adapter();
    if (adapter.renderer.empty()) return std::nullopt;
    return ProbedGpu{adapter.renderer, gpu::backend_name(adapter.backend)};
}

void apply_probed_gpu(SharedSystemInfo& facts, const ProbedGpu& gpu) {
    std::unique_lock lock(facts.mutex);
    if (facts.poisoned) return;
    if (!facts.info.gpu_adapter_name) facts.info.gpu_adapter_name = gpu.adapter_name;
    if (!facts.info.gpu_backend) facts.info.gpu_backend = gpu.backend;
}

void run_gpu_probe(std::shared_ptr<SharedSystemInfo> facts) {
    prepare_current_thread("analytics-gpu-probe");
    if (auto gpu = probe_gpu()) apply_probed_gpu(*facts, *gpu);
}

}  // namespace corvanta::analytics
