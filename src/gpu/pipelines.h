#pragma once
// GL objects shared by every primitive of one type (programs, offscreen targets), kept by the
// renderer for its lifetime and trimmed once per frame, at the end of the frame drawn before.
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "gpu/primitive.h"

namespace corvanta::gpu {

class GpuPipeline {
public:
    virtual ~GpuPipeline() = default;
    virtual void trim() {}
};

class GpuPipelineStore {
public:
    // The stored pipeline of type P, made by `make` (returning a unique_ptr<P>, maybe empty) the
    // first time; null while it cannot be made.
    template <typename P, typename Make>
    P* get_or_create(Make&& make) {
        auto& slot = pipelines_[std::type_index(typeid(P))];
        if (!slot) slot = make();
        return static_cast<P*>(slot.get());
    }
    template <typename P>
    [[nodiscard]] P* find() const {
        const auto it = pipelines_.find(std::type_index(typeid(P)));
        return it == pipelines_.end() ? nullptr : static_cast<P*>(it->second.get());
    }
    void trim() {
        for (auto& [type, pipeline] : pipelines_)
            if (pipeline) pipeline->trim();
    }

private:
    std::unordered_map<std::type_index, std::unique_ptr<GpuPipeline>> pipelines_;
};

// A primitive that prepares with the renderer's pipelines at hand.
class PipelinePrimitive : public GpuPrimitive {
public:
    virtual void prepare(const GpuViewport& viewport, GpuPipelineStore& pipelines) = 0;
    void prepare(const GpuViewport& viewport) override { (void)viewport; }
};

}  // namespace corvanta::gpu
