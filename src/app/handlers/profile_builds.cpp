#include "app/handlers/profile_builds.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "app/handlers/derived_profiles.h"
#include "app/project_io/handler_calls.h"
#include "app/state/derived_profiles.h"

namespace corvanta::app {

struct ProfileAnswers {
    std::mutex mutex;
    std::vector<std::pair<std::string, handlers::profile_builds::Store>> waiting;

    // Whether the UI thread is to be told: answers already waiting have their message on its way.
    bool put(std::string slot, handlers::profile_builds::Store store) {
        const std::scoped_lock lock(mutex);
        waiting.emplace_back(std::move(slot), std::move(store));
        return waiting.size() == 1;
    }
    std::vector<std::pair<std::string, handlers::profile_builds::Store>> take() {
        const std::scoped_lock lock(mutex);
        return std::exchange(waiting, {});
    }
};

}  // namespace corvanta::app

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

void ask(ProfileBuildQueue& queue, std::string slot, std::function<Store(const DerivedProfiles&)> build, bool after_others) {
    if (queue.unanswered.contains(slot)) return;
    ProfileJob job{std::move(slot), std::move(build), after_others};
    const auto same =
        std::find_if(queue.wanted.begin(), queue.wanted.end(), [&](const ProfileJob& j) { return j.slot == job.slot; });
    if (same != queue.wanted.end())
        *same = std::move(job);
    else
        queue.wanted.push_back(std::move(job));
}

bool own_profiles_pending(const ProfileBuildQueue& queue) {
    return std::any_of(queue.wanted.begin(), queue.wanted.end(), [](const ProfileJob& j) { return own_slot(j.slot); }) ||
           std::any_of(queue.unanswered.begin(), queue.unanswered.end(), [](const std::string& s) { return own_slot(s); });
}

void start_waiting(ProfileBuildQueue& queue) {
    if (!queue.unanswered.empty()) return;
    queue.running.reset();
    queue.answers.reset();
    if (queue.wanted.empty()) {
        queue.deferring = false;
        return;
    }
    queue.batch = g_next_batch++;
    for (const auto& job : queue.wanted) queue.unanswered.insert(job.slot);
    log::debug(kTarget, "batch {} builds {} profiles", queue.batch, queue.wanted.size());
    queue.running = std::make_shared<const std::vector<ProfileJob>>(std::move(queue.wanted));
    queue.answers = std::make_shared<ProfileAnswers>();
    queue.wanted.clear();
}

std::optional<ui::Subscription<Message>> running_batch(const DerivedProfiles& derived_profiles) {
    const auto& queue = derived_profiles.builds;
    if (!queue.running || queue.unanswered.empty()) return std::nullopt;
    auto job = [jobs = queue.running, answers = queue.answers, batch = queue.batch](auto send, std::stop_token stop) {
        // One task per profile, on every core: the longest build alone sets when the last panel
        // fills. The jobs that reuse others' profiles run once those are built, in the same batch.
        std::vector<Store> built(jobs->size());
        const auto run_each = [&](bool after_others, const DerivedProfiles& before) {
            std::vector<std::size_t> picked;
            for (std::size_t i = 0; i != jobs->size(); ++i)
                if ((*jobs)[i].after_others == after_others) picked.push_back(i);
            tbb::parallel_for(
                tbb::blocked_range<std::size_t>(0, picked.size(), 1),
                [&](const tbb::blocked_range<std::size_t>& range) {
                    for (std::size_t k = range.begin(); k != range.end(); ++k) {
                        if (stop.stop_requested()) return;
                        const ProfileJob& j = (*jobs)[picked[k]];
                        built[picked[k]] = j.build(before);
                        if (answers->put(j.slot, built[picked[k]])) send(Message::ProfileBuilt{batch, {}, {}});
                    }
                },
                tbb::simple_partitioner{});
        };
        DerivedProfiles before;
        run_each(false, before);
        if (stop.stop_requested()) return;
        for (std::size_t i = 0; i != jobs->size(); ++i)
            if (!(*jobs)[i].after_others && built[i]) built[i](before);
        run_each(true, before);
    };
    return ui::Subscription<Message>::run(kBatchTag ^ queue.batch, std::move(job));
}

// Whole state: the built profiles are shown on the preview canvas at the playhead.
void apply_answer(AppState& state, std::uint64_t batch, const std::string& slot, const SharedProfileStore& store) {
    auto& queue = state.derived_profiles.builds;
    if (!queue.running || batch != queue.batch) {
        log::debug(kTarget, "answers of batch {} came after its project was left: dropped", batch);
        return;
    }
    auto answers = queue.answers ? queue.answers->take() : decltype(queue.answers->take()){};
    if (store && *store) answers.emplace_back(slot, *store);
    bool applied = false;
    for (auto& [answered, put] : answers) {
        if (!queue.unanswered.erase(answered)) continue;
        if (put) put(state.derived_profiles);
        applied = true;
    }
    // Answers taken with an earlier message leave this one nothing to show.
    if (applied) refresh_from_memo(state);
}

void finish_now(AppState& state) {
    auto& queue = state.derived_profiles.builds;
    if (!queue.deferring) return;
    queue = {};  // the batch out is dropped with its answers still to come
    refresh_from_memo(state);
}

}  // namespace corvanta::app::handlers::profile_builds
