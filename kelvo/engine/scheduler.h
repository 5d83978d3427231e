#pragma once
// Orders the effects' encode calls by their declared reads and writes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kelvo/engine/effect.h"

namespace kelvo {

struct EffectSchedule {
    std::vector<std::uint32_t> order;          // effect indices in encode order
    std::vector<std::string> ping_pong_names;  // sorted by bytes, each once
    bool operator==(const EffectSchedule&) const = default;
};

// The order over the effects' declarations, collected once (index i = effect i): GraphCycle on a
// self-read without ping-pong or a cycle.
[[nodiscard]] EngineResult<EffectSchedule> schedule_effects(std::span<const EffectIo> ios);

}  // namespace kelvo
