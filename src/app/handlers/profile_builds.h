#pragma once
// How a refresh gets a profile its memo lacks: built at once, or, while a project opens, asked of
// the workers, the slot empty until the answer arrives. An answer goes into the memo and the
// editor refreshes again: a slot whose inputs are unchanged then takes it, one whose inputs moved
// meanwhile asks again. Nothing here touches the document, so answers leave the unsaved mark and
// the undo history as they are.
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "app/state/app_state.h"
#include "app/state/derived_profiles.h"
#include "core/log.h"
#include "ui/subscription.h"

namespace corvanta::app::handlers::profile_builds {

using Store = std::function<void(DerivedProfiles&)>;

// Adds a build to the next batch, unless the batch out already builds that slot (its answer
// comes first and the refresh after it asks again if it must). A later ask for the same slot
// replaces an earlier one.
void ask(ProfileBuildQueue& queue, std::string slot, std::function<Store(const DerivedProfiles&)> build,
         bool after_others = false);

namespace detail {

template <class Key, class Locate, class Build>
const auto& kept_or_asked(DerivedProfiles& d, std::string slot, Locate locate, const Key& key, Build build, bool after_others) {
    auto& kept = *locate(d);
    using Value = std::remove_cvref_t<decltype(kept.value)>;
    if (kept.key && *kept.key == key) return kept.value;
    if (!d.builds.deferring) return kept.get(key, [&] { return build(d); });
    ask(
        d.builds, slot,
        [locate, key, build = std::move(build), slot](const DerivedProfiles& before) mutable -> Store {
            Value value{};
            try {
                value = build(before);
            } catch (const std::exception& e) {
                log::error("corvanta::app::handlers::profile_builds", "building {} failed: {}", slot, e.what());
            }
            return [locate, key, value = std::move(value)](DerivedProfiles& into) {
                auto& k = *locate(into);
                k.key = key;
                k.value = value;
            };
        },
        after_others);
    static const Value none{};
    return none;
}

}  // namespace detail

// The value the memo slot at `locate(d)` keeps for `key`; else built by `build` now, or, while
// deferring, asked of the workers (an empty value meanwhile). `build` runs on a worker then: it
// captures what it reads by value. A build that fails keeps an empty value, so it is not asked
// again for the same inputs.
template <class Key, class Locate, class Build>
const auto& kept_or_asked(DerivedProfiles& d, std::string slot, Locate locate, const Key& key, Build build) {
    return detail::kept_or_asked(
        d, std::move(slot), locate, key, [build = std::move(build)](const DerivedProfiles&) mutable { return build(); }, false);
}

// The same for a profile that reuses others: `build` is given the memo now, or, on a worker,
// what the batch's other jobs built, so it is asked in the same batch as they are.
template <class Key, class Locate, class Build>
const auto& kept_or_asked_after(DerivedProfiles& d, std::string slot, Locate locate, const Key& key, Build build) {
    return detail::kept_or_asked(d, std::move(slot), locate, key, std::move(build), true);
}

// Whether a slot of the editor's own profiles (not an athlete's or a rider's route) is asked
// or out: the athletes' sets take those instead of building them again.
[[nodiscard]] bool own_profiles_pending(const ProfileBuildQueue& queue);

// Called after every message: starts the wanted builds as one batch when none is out, and ends
// the deferring once every answer is in and nothing more is wanted.
void start_waiting(ProfileBuildQueue& queue);

// The batch out, run on the worker pool's threads: each profile built is left with the batch's
// answers, and a message tells the UI thread when answers wait that it has not been told of.
[[nodiscard]] std::optional<ui::Subscription<Message>> running_batch(const AppState& state);

// Puts every answer waiting of the batch out into the memo (answers that arrived together) and
// refreshes what shows them once; answers of a batch that is not out (a project left meanwhile)
// are dropped.
void apply_answer(AppState& state, std::uint64_t batch, const std::string& slot, const SharedProfileStore& store);

// Builds whatever is still missing at once, for work that needs every profile now (an export).
void finish_now(AppState& state);

}  // namespace corvanta::app::handlers::profile_builds
