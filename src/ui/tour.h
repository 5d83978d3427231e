#pragma once
// Guided tours: tours registered by id with their steps, a completed set, the active tour and step,
// the measured rectangle of the highlighted widget and the layer that draws the step card.
//
//   tours.register_tour("welcome", steps);
//   auto events = tours.start("welcome");           // StepChanged 0
//   return tours.anchor_task<Message>([](auto r) { return Message{TourAnchorBounds{r}}; });
//   ... view: stack({page, tours.view<Message>([](TourAction a) { return Message{TourActionMsg{a}}; }, window)})
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/element.h"
#include "ui/subscription.h"
#include "ui/task.h"

namespace corvanta::ui {

enum class TourPlacement : std::uint8_t { Above, Below, Left, Right, Centred };

struct TourStep {
    std::string title;
    std::string text;
    std::optional<std::string> target;  // widget id to highlight
    TourPlacement placement = TourPlacement::Centred;
};

// The card's buttons, as one byte.
enum class TourAction : std::uint8_t { Back = 0, Next = 1, Skip = 2 };

struct TourEvent {
    enum class Kind { StepChanged, Finished, Skipped };
    Kind kind = Kind::StepChanged;
    std::string tour;
    std::size_t step = 0;
    bool operator==(const TourEvent&) const = default;
};

// The looks of the step card's buttons, when the program gives its own.
struct TourButtonLooks {
    ButtonStyleFn next;  // Next and Finish
    ButtonStyleFn back;
};

class TourManager {
public:
    // Registers or replaces a tour's steps (an active tour being replaced ends without events).
    void register_tour(const std::string& id, std::vector<TourStep> steps);
    void mark_completed(const std::string& id) { completed_.insert(id); }
    void forget_completion(const std::string& id) { completed_.erase(id); }
    bool is_completed(const std::string& id) const { return completed_.count(id) != 0; }
    const std::set<std::string>& completed() const { return completed_; }

    // Starts at the first step (also a completed tour: the caller decides). Nothing when the tour is
    // unknown or has no steps.
    std::vector<TourEvent> start(const std::string& id, Clock::time_point now = Clock::now());
    // Back, Next ("Finish" on the last step) and Skip. Finishing or skipping marks the tour completed.
    std::vector<TourEvent> apply(TourAction action, Clock::time_point now = Clock::now());

    bool active() const { return !active_.empty(); }
    const std::string& active_tour() const { return active_; }
    std::size_t step_index() const { return step_; }
    const TourStep* current() const;
    std::size_t step_count() const;

    // The highlighted widget's measured bounds (from `anchor_task`); cleared on every step change
    // and when the window changes size.
    void set_anchor_bounds(std::optional<Rect> r) { anchor_ = r, anchor_measured_ = true; }
    void clear_anchor() { anchor_.reset(), anchor_measured_ = false; }
    std::optional<Rect> anchor() const { return anchor_; }
    bool needs_anchor() const;

    // The card fades in after each step change.
    bool is_animating(Clock::time_point now) const { return active() && now - changed_at_ < kFade; }

    template <class M, class F>
    Task<M> anchor_task(F f) const {
        if (!needs_anchor()) return Task<M>::none();
        return Task<M>::measure(*current()->target, std::move(f));
    }

    // The tour layer (an empty space when no tour is active): dims the window except the highlighted
    // widget, which stays clickable, and shows the step card. `looks` styles the card's Next/Finish
    // and Back buttons; the toolkit's own when absent.
    Element view_any(const std::function<std::any(TourAction)>& on_action, Size window,
                     Clock::time_point now = Clock::now(), const TourButtonLooks& looks = {}) const;
    template <class M, class F>
    Element view(F f, Size window, Clock::time_point now = Clock::now(), const TourButtonLooks& looks = {}) const {
        return view_any([f](TourAction a) { return std::any(M(f(a))); }, window, now, looks);
    }

    // Where the card goes for a step (exposed for tests).
    static Rect card_rect(TourPlacement placement, std::optional<Rect> anchor, Size card, Size window);

private:
    static constexpr std::chrono::milliseconds kFade{200};
    std::map<std::string, std::vector<TourStep>> tours_;
    std::set<std::string> completed_;
    std::string active_;
    std::size_t step_ = 0;
    std::optional<Rect> anchor_;
    bool anchor_measured_ = false;
    Clock::time_point changed_at_{};
};

}  // namespace corvanta::ui
