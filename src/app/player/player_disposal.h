#pragma once
// Tearing a preview player down without holding up the UI. Its GL render context goes on the UI
// thread, where that context is current; stopping and destroying the player core can block, so
// that runs on a thread of its own. Those threads are kept in one registry that main joins,
// with a time limit, before logging shuts down.
#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace corvanta::app::handlers::project::load {

// Runs `work` on a new disposal thread. When no thread can be started it runs here, with a
// warning.
void run_disposal(std::function<void()> work);

struct DisposalJoin {
    std::size_t joined = 0;
    std::size_t still_running = 0;  // left behind when the time limit passed
};
// Waits for every disposal thread, at most `limit` in all; logs what it found.
DisposalJoin join_disposal_threads(std::chrono::milliseconds limit);

// A player whose render context can be freed apart from its core.
template <typename P>
concept SplitDisposable = requires(P p) {
    p.free_render_context();
};

// Drops the player: the render context here, the rest on a disposal thread.
template <typename Player>
void drop_player_in_background(Player player) {
    if constexpr (SplitDisposable<Player>) player.free_render_context();
    // Moved into the work, so no reference stays here: were one left, a thread done before this
    // returns would leave the last one to the UI thread, and the player would stop here after all.
    auto held = std::make_shared<Player>(std::move(player));
    run_disposal([held = std::move(held)]() mutable { held.reset(); });
}

}  // namespace corvanta::app::handlers::project::load
