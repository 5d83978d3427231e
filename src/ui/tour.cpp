/*
 * Steps a user through a tour and draws the card for the current step. start and apply move
 * active_ and step_, drop the measured anchor, restart the fade clock and return events for the
 * caller to handle; an empty active_ means that no tour runs. After a step change the caller has
 * to measure the step's target and hand the result to set_anchor_bounds, and until then view_any
 * draws the step without a highlight. view_any changes no state, so the fade advances only through
 * the time passed in.
 */
#include "ui/tour.h"

#include <algorithm>
#include <cmath>

#include "ui/text_measure.h"

namespace corvanta::ui {
namespace {
constexpr float kCardWidth = 340;
constexpr float kGap = 12;
constexpr float kHighlightPad = 6;
const Color kDim{0, 0, 0, 0.55f};

// A rough card height for placing it before it is laid out.
float card_height(const TourStep& s) {
    // The 40 is the card's padding of 20 on both sides, which leaves 300 px or about 42.9
    // characters a line. A text of 100 characters takes 3 lines and gives 20 + 24 + 10 + 57 + 16 +
    // 32 + 20 = 179. An empty text still counts as one line.
    float chars_per_line = (kCardWidth - 40) / 7.0f;
    float lines = std::ceil(static_cast<float>(utf8_length(s.text)) / chars_per_line);
    return 20 + 24 + 10 + std::max(1.0f, lines) * 19 + 16 + 32 + 20;
}

// An absolutely placed element: padding from the window's top-left corner.
Element at(Rect r, Element e) {
    return container(std::move(e).width(Length::fixed(r.width)).height(Length::fixed(r.height)))
        .padding(Padding(r.y, 0, 0, r.x))
        .width(Length::fill())
        .height(Length::fill());
}

Element dim(Rect r) { return at(r, container(space(Length::fill(), Length::fill())).background(kDim)); }

}  // namespace

void TourManager::register_tour(const std::string& id, std::vector<TourStep> steps) {
    // step_ may lie beyond the end of the new list, so the running tour is dropped. The tour is
    // not marked completed, and step_ and the anchor stay as they are until start resets them.
    if (active_ == id) active_.clear();
    tours_[id] = std::move(steps);
}

// The pointer leads into tours_, so it must not be kept across a register_tour of the same id.
const TourStep* TourManager::current() const {
    if (!active()) return nullptr;
    auto it = tours_.find(active_);
    if (it == tours_.end() || step_ >= it->second.size()) return nullptr;
    return &it->second[step_];
}

std::size_t TourManager::step_count() const {
    auto it = tours_.find(active_);
    return it == tours_.end() ? 0 : it->second.size();
}

bool TourManager::needs_anchor() const {
    const TourStep* s = current();
    // anchor_measured_ is separate from anchor_ so that a measurement that found no widget counts
    // as done and is not asked for again.
    return s && s->target && !anchor_measured_;
}

std::vector<TourEvent> TourManager::start(const std::string& id, Clock::time_point now) {
    auto it = tours_.find(id);
    // Returning before any assignment leaves a tour that is already running untouched.
    if (it == tours_.end() || it->second.empty()) return {};
    active_ = id;
    step_ = 0;
    clear_anchor();
    changed_at_ = now;
    return {{TourEvent::Kind::StepChanged, id, 0}};
}

std::vector<TourEvent> TourManager::apply(TourAction action, Clock::time_point now) {
    if (!active()) return {};
    // A copy, because end clears active_ and the events still need the id.
    std::string id = active_;
    std::size_t count = step_count();
    auto end = [&](TourEvent::Kind kind) {
        // Saved before the reset, so the event tells at which step the tour ended.
        std::size_t at = step_;
        active_.clear();
        step_ = 0;
        clear_anchor();
        completed_.insert(id);
        return std::vector<TourEvent>{{kind, id, at}};
    };
    switch (action) {
        case TourAction::Skip: return end(TourEvent::Kind::Skipped);
        case TourAction::Next:
            // On the last of 3 steps step_ is 2, and 2 + 1 >= 3 finishes the tour.
            if (step_ + 1 >= count) return end(TourEvent::Kind::Finished);
            ++step_;
            break;
        case TourAction::Back:
            // Back on the first step reports nothing and keeps the anchor and the fade as they
            // are.
            if (step_ == 0) return {};
            --step_;
            break;
    }
    // The old bounds belong to the previous step's widget; clearing them makes needs_anchor ask
    // again if the new step has a target.
    clear_anchor();
    changed_at_ = now;
    return {{TourEvent::Kind::StepChanged, id, step_}};
}

// Starts from the window's centre, moves beside the anchor if there is one, then pulls the card
// inside an 8 px margin. Below an anchor centred at x 125 with its bottom at 80, a 340 px card
// wants x -45 and y 92 and ends at x 8, y 92. The pull may push the card over the anchor.
Rect TourManager::card_rect(TourPlacement placement, std::optional<Rect> a, Size card, Size window) {
    Rect r{(window.width - card.width) / 2, (window.height - card.height) / 2, card.width, card.height};
    if (a && placement != TourPlacement::Centred) {
        switch (placement) {
            case TourPlacement::Above: r.x = a->center().x - card.width / 2, r.y = a->y - kGap - card.height; break;
            case TourPlacement::Below: r.x = a->center().x - card.width / 2, r.y = a->bottom() + kGap; break;
            case TourPlacement::Left: r.x = a->x - kGap - card.width, r.y = a->center().y - card.height / 2; break;
            case TourPlacement::Right: r.x = a->right() + kGap, r.y = a->center().y - card.height / 2; break;
            case TourPlacement::Centred: break;
        }
    }
    // The inner max keeps the upper bound from falling below 8, which std::clamp requires. A
    // window too small for the card pins it at 8.
    r.x = std::clamp(r.x, 8.0f, std::max(8.0f, window.width - card.width - 8));
    r.y = std::clamp(r.y, 8.0f, std::max(8.0f, window.height - card.height - 8));
    return r;
}

Element TourManager::view_any(const std::function<std::any(TourAction)>& on_action, Size window, Clock::time_point now,
                              const TourButtonLooks& looks) const {
    const TourStep* s = current();
    if (!s) return space(Length::shrink(), Length::shrink());
    // 50 ms into the 200 ms fade gives 0.25. The clamp also covers a now that lies before
    // changed_at_.
    float t = std::clamp(std::chrono::duration<float>(now - changed_at_).count() / std::chrono::duration<float>(kFade).count(),
                         0.0f, 1.0f);

    auto action_button = [&](const char* label, TourAction a, bool primary, const ButtonStyleFn& look) {
        Element b = button(text(label).size(14));
        // on_action runs here, each time the view is built, and not on the press. It should just
        // make the message and have no side effects.
        b.node().on_press = on_action(a);
        if (look)
            b.style(look);
        else
            b.style(primary ? ButtonStyleFn(styles::button_primary) : ButtonStyleFn(styles::button_text));
        return b;
    };
    std::size_t count = step_count();
    std::vector<Element> buttons{action_button("Skip tour", TourAction::Skip, false, {}), horizontal_space()};
    if (step_ > 0) buttons.push_back(action_button("Back", TourAction::Back, false, looks.back));
    buttons.push_back(action_button(step_ + 1 >= count ? "Finish" : "Next", TourAction::Next, true, looks.next));

    Element card =
        container(column({row({text(s->title).size(18).weight(700), horizontal_space(),
                               text(std::to_string(step_ + 1) + " / " + std::to_string(count)).size(12).color({1, 1, 1, 0.5f})})
                              .align_y(Align::Center),
                          text(s->text).size(14).line_height(1.35f),
                          row(std::move(buttons)).spacing(8).align_y(Align::Center).width(Length::fill())})
                      .spacing(10))
            .padding(20)
            .style(ContainerStyle{Color::rgb8(0x1E, 0x21, 0x26, t), Color{1, 1, 1, t},
                                  Border{Color::rgb8(0x3D, 0x8B, 0xFD, t), 1.5f, Radius(12)},
                                  Shadow{{0, 0, 0, 0.5f * t}, {0, 8}, 24}});
    Size card_size{kCardWidth, card_height(*s)};
    std::optional<Rect> anchor = s->target ? anchor_ : std::nullopt;
    Rect cr = card_rect(s->placement, anchor, card_size, window);

    std::vector<Element> layers;
    if (anchor) {
        // Dim everything around the highlighted widget; it stays visible and clickable.
        Rect h{anchor->x - kHighlightPad, anchor->y - kHighlightPad, anchor->width + 2 * kHighlightPad,
               anchor->height + 2 * kHighlightPad};
        float right = h.right(), bottom = h.bottom();
        // Top and bottom strips span the window, and the side strips are only as tall as the hole,
        // so no two translucent strips overlap and darken a corner. An anchor at (100, 100) sized
        // 50 x 20 in an 800 x 600 window leaves a hole from (94, 94) to (156, 126). The max calls
        // handle a hole that reaches past the window.
        layers.push_back(dim({0, 0, window.width, std::max(0.0f, h.y)}));
        layers.push_back(dim({0, bottom, window.width, std::max(0.0f, window.height - bottom)}));
        layers.push_back(dim({0, h.y, std::max(0.0f, h.x), h.height}));
        layers.push_back(dim({right, h.y, std::max(0.0f, window.width - right), h.height}));
        layers.push_back(
            at(h, container(space(Length::fill(), Length::fill())).border(Border{Color::rgb8(0x3D, 0x8B, 0xFD), 2, Radius(8)})));
    } else {
        layers.push_back(modal(space(Length::shrink(), Length::shrink())).backdrop(kDim));
    }
    // Last in the stack, so the card lies over the dimming. Its width is fixed, but its height
    // comes from layout; the estimate just served to place it.
    layers.push_back(container(std::move(card).width(Length::fixed(cr.width)))
                         .padding(Padding(cr.y, 0, 0, cr.x))
                         .width(Length::fill())
                         .height(Length::fill()));
    return stack(std::move(layers)).width(Length::fill()).height(Length::fill());
}

}  // namespace corvanta::ui
