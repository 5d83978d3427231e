/*
 * Derives an encode order in which an effect that writes a name runs before the effects that read
 * it. Declared names are gathered into sets, turned into writer-to-reader edges, and then sorted
 * topologically by repeatedly placing effects with no unplaced writers. The working sets hold
 * views of the declared names, which must stay alive during the call; the result owns its strings.
 */
#include "kelvo/engine/scheduler.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <set>
#include <string_view>

namespace kelvo {

EngineResult<EffectSchedule> schedule_effects(std::span<const EffectIo> ios) {
    const std::size_t n = ios.size();
    std::vector<std::set<std::string_view>> reads(n), writes(n);
    // One set for all effects: a ping-pong declaration by any of them permits a self-read of that
    // name in every effect.
    std::set<std::string_view> ping_pong;
    for (std::size_t i = 0; i < n; ++i) {
        ios[i].reads.for_each([&](const ResourceDecl& d) { reads[i].insert(d.name); });
        ios[i].writes.for_each([&](const ResourceDecl& d) { writes[i].insert(d.name); });
        ios[i].ping_pong.for_each([&](const ResourceDecl& d) { ping_pong.insert(d.name); });
    }
    std::map<std::string_view, std::vector<std::uint32_t>> writers;
    for (std::size_t i = 0; i < n; ++i)
        for (auto name : writes[i]) writers[name].push_back(static_cast<std::uint32_t>(i));

    std::vector<std::vector<std::uint32_t>> successors(n);
    std::vector<std::uint32_t> in_degree(n, 0);
    for (std::size_t e = 0; e < n; ++e) {
        for (auto name : reads[e]) {
            auto it = writers.find(name);
            // A name that no effect writes is an outside input and imposes no order.
            if (it == writers.end()) continue;
            for (auto j : it->second) {
                if (j == e) {
                    if (ping_pong.count(name)) continue;
                    return engine_fail(EngineError::graph_cycle(
                        fmt::format("effect at index {} both reads and writes '{}' without declaring it as ping-pong", e, name)));
                }
                // Two names shared by the same pair add two edges. The in-degree counts both, and
                // both are removed when the writer is placed.
                successors[j].push_back(static_cast<std::uint32_t>(e));
                ++in_degree[e];
            }
        }
    }

    EffectSchedule out;
    out.order.reserve(n);
    std::vector<std::uint32_t> stack;
    // Starting effects are pushed in ascending order and popped from the back, so three
    // independent effects come out as 2, 1, 0.
    for (std::size_t i = 0; i < n; ++i)
        if (in_degree[i] == 0) stack.push_back(static_cast<std::uint32_t>(i));
    std::vector<std::uint32_t> ready;
    while (!stack.empty()) {
        const auto i = stack.back();
        stack.pop_back();
        out.order.push_back(i);
        ready.clear();
        for (auto s : successors[i])
            if (--in_degree[s] == 0) ready.push_back(s);
        std::sort(ready.begin(), ready.end());
        // Pushed in reverse, so among effects released together the lowest index is popped first,
        // ahead of anything already waiting.
        for (auto it = ready.rbegin(); it != ready.rend(); ++it) stack.push_back(*it);
    }
    // Effects on a cycle never reach in-degree zero, and neither do those depending on one, so the
    // message lists both kinds.
    if (out.order.size() != n) {
        std::vector<bool> placed(n, false);
        for (auto i : out.order) placed[i] = true;
        std::string missing;
        for (std::size_t i = 0; i < n; ++i) {
            if (placed[i]) continue;
            if (!missing.empty()) missing += ", ";
            missing += std::to_string(i);
        }
        return engine_fail(EngineError::graph_cycle(fmt::format(
            "cycle among effects [{}]; ping-pong declarations only break self-loops, not inter-effect cycles", missing)));
    }
    // The set iterates in byte order without duplicates, which gives the names their sorted,
    // unique form.
    for (auto name : ping_pong) out.ping_pong_names.emplace_back(name);
    return out;
}

}  // namespace kelvo
