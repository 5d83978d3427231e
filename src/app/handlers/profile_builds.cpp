#include "app/handlers/profile_builds.h"

#include <algorithm>
#include <atomic>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "app/handlers/derived_profiles.h"
#include "app/project_io/handler_calls.h"

namespace corvanta::app::handlers::profile_builds {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::profile_builds";

// Batches are numbered across editors and projects: an answer of a batch left behind never
// passes for one of a later batch.
std::atomic<std::uint64_t> g_next_batch{1};
// Tells the batch's stream from the other background jobs the subscriptions run.
constexpr std::uint64_t kBatchTag = 0x70726f66696c6573ull;

bool own_slot(std::string_view slot) { return !slot.starts_with("athlete/") && !slot.starts_with("rider_route/"); }

// What the open refreshed from the profiles, refreshed again with one more of them in the memo.
void refresh_from_memo(AppState& state) {
    rebuild_route_map_paths(state);
    refresh_all_derived_profiles(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

}  // namespace

void ask(ProfileBuildQueue& queue, std::string slot, std::function<Store()> build) {
    if (queue.unanswered.contains(slot)) return;
    const auto same = std::find_if(queue.wanted.begin(), queue.wanted.end(), [&](const ProfileJob& j) { return j.slot == slot; });
    if (same != queue.wanted.end())
        same->build = std::move(build);
    else
        queue.wanted.push_back({std::move(slot), std::move(build)});
}

bool own_profiles_pending(const ProfileBuildQueue& queue) {
    return std::any_of(queue.wanted.begin(), queue.wanted.end(), [](const ProfileJob& j) { return own_slot(j.slot); }) ||
           std::any_of(queue.unanswered.begin(), queue.unanswered.end(), [](const std::string& s) { return own_slot(s); });
}

void start_waiting(ProfileBuildQueue& queue) {
    if (!queue.unanswered.empty()) return;
    queue.running.reset();
    if (queue.wanted.empty()) {
        queue.deferring = false;
        return;
    }
    queue.batch = g_next_batch++;
    for (const auto& job : queue.wanted) queue.unanswered.insert(job.slot);
    log::debug(kTarget, "batch {} builds {} profiles", queue.batch, queue.wanted.size());
    queue.running = std::make_shared<const std::vector<ProfileJob>>(std::move(queue.wanted));
    queue.wanted.clear();
}

std::optional<ui::Subscription<Message>> running_batch(const AppState& state) {
    const auto& queue = state.derived_profiles.builds;
    if (!queue.running || queue.unanswered.empty()) return std::nullopt;
    auto job = [jobs = queue.running, batch = queue.batch](auto send, std::stop_token stop) {
        // One task per profile, on every core: the longest build alone sets when the last panel fills.
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, jobs->size(), 1),
            [&](const tbb::blocked_range<std::size_t>& range) {
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    if (stop.stop_requested()) return;
                    const ProfileJob& j = (*jobs)[i];
                    send(Message::ProfileBuilt{batch, j.slot, std::make_shared<const Store>(j.build())});
                }
            },
            tbb::simple_partitioner{});
    };
    return ui::Subscription<Message>::run(kBatchTag ^ queue.batch, std::move(job));
}

void apply_answer(AppState& state, std::uint64_t batch, const std::string& slot, const SharedProfileStore& store) {
    auto& queue = state.derived_profiles.builds;
    if (!queue.running || batch != queue.batch || !queue.unanswered.contains(slot)) {
        log::debug(kTarget, "an answer for {} of batch {} came after its project was left: dropped", slot, batch);
        return;
    }
    if (store && *store) (*store)(state.derived_profiles);
    queue.unanswered.erase(slot);
    refresh_from_memo(state);
}

void finish_now(AppState& state) {
    auto& queue = state.derived_profiles.builds;
    if (!queue.deferring) return;
    queue = {};  // the batch out is dropped with its answers still to come
    refresh_from_memo(state);
}

}  // namespace corvanta::app::handlers::profile_builds
