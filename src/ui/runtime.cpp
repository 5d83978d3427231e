/*
 * Drives the application's message cycle on the UI thread. Input, window events, due timers and
 * results from other threads end up as messages in one queue. Each pump hands that queue to
 * update, runs the tasks the updates returned, then builds and lays out a new view and matches the
 * running subscriptions to the new list. Pool jobs, detached threads and streams never touch the
 * queue: they send into a shared inbox and call the wake hook, and the next pump collects from
 * there. Widget state lives in the store rather than the tree, so it outlasts the tree that each
 * rebuild replaces.
 */
#include "ui/runtime.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <map>
#include <thread>

#include "core/log.h"
#include "core/task_pool.h"
#include "core/thread_setup.h"
#include "platform/process.h"
#include "ui/canvas.h"
#include "ui/frame_times.h"
#include "ui/layout.h"
#include "ui/tree_query.h"
#include "ui/view_compare.h"

namespace corvanta::ui {
namespace {
constexpr const char* kTarget = "corvanta::ui::runtime";

// Builds the key that tells a running subscription from a new one across rebuilds. Recipes with
// the same kind, key and period are numbered in list order: two of kind 2, key k and period count
// 500 become "2:k:500#0" and "2:k:500#1". `seen` must start empty for each list, or the numbers
// would not match those of the last rebuild.
std::string identity(const detail::SubRecipe& r, std::map<std::string, int>& seen) {
    std::string base = fmt::format("{}:{}:{}", static_cast<int>(r.kind), r.key, r.period.count());
    int n = seen[base]++;
    return fmt::format("{}#{}", base, n);
}

// What a window under a dialog of its own does not take: the pointer may still move over it.
bool waits_for_dialog(const InputEvent& e) {
    return std::holds_alternative<PointerPressed>(e) || std::holds_alternative<PointerReleased>(e) ||
           std::holds_alternative<WheelScrolled>(e) || std::holds_alternative<KeyPressed>(e) ||
           std::holds_alternative<KeyReleased>(e) || std::holds_alternative<TextEntered>(e) ||
           std::holds_alternative<FilesDropped>(e);
}

// Gives the ASCII text of a key press, or an empty string for shortcuts and keys outside 0x20 to
// 0x7E. Shift only changes letters: 'a' (97) becomes 97 - 97 + 65 = 'A', while '1' with shift
// stays "1".
std::string printable_text(const KeyPressed& k) {
    if (k.modifiers.ctrl || k.modifiers.alt || k.modifiers.logo) return {};
    if (k.key < 0x20 || k.key >= 0x7F) return {};
    char c = static_cast<char>(k.key);
    if (k.modifiers.shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c);
}
}  // namespace

namespace {
// Mirrors whether the store has a focused widget, for callers that have no Runtime at hand. Every
// place here that may change the focus must write it again. Relaxed order is enough because no
// other data is published through it.
std::atomic<bool> g_text_focus{false};
}

bool text_input_has_focus() { return g_text_focus.load(std::memory_order_relaxed); }

// A subscription that is in effect. `next` matters only to timers and `thread` only to streams.
// `done` is shared with the stream's thread, which sets it as its last step before waking the
// loop, so that reap_streams can tell when a join will be short.
struct Runtime::Running {
    detail::SubRecipe recipe;
    std::string identity;
    Clock::time_point next{};
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

Runtime::Runtime(std::unique_ptr<detail::ProgramInterface> program, const TextMeasurer& text, RuntimeHooks hooks,
                 float default_text_size, std::size_t workers)
    : program_(std::move(program)),
      text_(text),
      hooks_(std::move(hooks)),
      default_text_size_(default_text_size),
      pool_(std::make_unique<TaskPool>(workers, "ui-blocking")),
      inbox_(std::make_shared<Channel<std::any>>()),
      children_(std::make_shared<platform::ChildGroup>()) {
    // The clock is called without a check further down, so it must be set; the other hooks may
    // stay empty and are tested before each call. The placeholder root lets route_context and
    // relayout work before `start`.
    if (!hooks_.now) hooks_.now = [] { return Clock::now(); };
    root_ = container(space(Length::fill(), Length::fill()));
}

Runtime::~Runtime() {
    g_text_focus.store(false, std::memory_order_relaxed);
    children_->terminate_all();  // open dialogs close with the window
    // Their threads end with them: let them finish (they log the dialog's end) before the program
    // may go on to exit, but never hang on one that does not end.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (open_dialogs_->load() > 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Closed before the streams and the pool are waited for, so whatever they still send has no
    // queue to reach.
    inbox_->close();
    // All streams are asked to stop before the first join, so they wind down side by side instead
    // of one after another.
    for (auto& r : running_)
        if (r->thread.joinable()) r->thread.request_stop();
    for (auto& r : running_) stopping_.push_back(std::move(r));
    running_.clear();
    // Joins the streams retired earlier as well as those just moved over. This wait has no time
    // limit, so a stream job has to return once its stop token is set.
    reap_streams(true);
    pool_.reset();  // finishes queued jobs; their posts land in the closed inbox
}

// Goes through the inbox even when called on the UI thread, so the message is handled by a later
// collect_due and never within the current batch. Nothing is woken when the inbox refuses the
// message.
void Runtime::post(std::any m) {
    if (inbox_->send(std::move(m)) && hooks_.wake) hooks_.wake();
}

// Built anew for each use, since it points at the current root node, which the next rebuild_view
// replaces. Do not keep one across a rebuild.
RouteContext Runtime::route_context() {
    RouteContext c;
    c.root = &root_.node();
    c.store = &store_;
    c.screen = {0, 0, window_.width, window_.height};
    c.text = &text_;
    c.default_text_size = default_text_size_;
    c.clipboard.read = hooks_.read_clipboard;
    c.clipboard.write = hooks_.write_clipboard;
    return c;
}

void Runtime::start(Size window) {
    window_ = window;
    // Boot tasks run before the first view on purpose: a focus request is then applied by that
    // view, and scroll or measure requests are served at the end of the same rebuild_view.
    run_tasks(program_->boot());
    rebuild_view();
    rebuild_subscriptions();
}

void Runtime::set_window_size(Size window) {
    if (window == window_) return;
    window_ = window;
    // The layout comes first, so messages from the router's refresh are queued ahead of the resize
    // messages.
    relayout();
    for (auto& r : running_)
        if (r->recipe.kind == detail::SubRecipe::Kind::Resize) {
            std::any m = r->recipe.on_resize(window.width, window.height);
            queue_.push_back(r->recipe.map ? r->recipe.map(std::move(m)) : std::move(m));
        }
}

// Lays out the existing tree again without asking the program for a view. The router is refreshed
// because widgets may have moved under a pointer that stayed still.
void Runtime::relayout() {
    layout(root_.node(), window_, {text_, default_text_size_});
    router_.refresh(route_context(), queue_);
}

// Offers the event to the widgets, then to the menu accelerators, then to the listeners. Input
// held back by an open dialog is dropped, not kept for later. An event a text input consumed skips
// the accelerators but still reaches the listeners, marked as typed into a field; a matching
// accelerator ends the routing.
void Runtime::input(const InputEvent& event) {
    if (dialog_open() && waits_for_dialog(event)) return;
    bool consumed = router_.handle(route_context(), event, queue_);
    // Read after routing, because the event itself may have moved the focus.
    g_text_focus.store(!store_.focused.empty(), std::memory_order_relaxed);
    const auto* kp = std::get_if<KeyPressed>(&event);
    if (kp && !consumed && router_.accelerator(route_context(), *kp, queue_)) return;
    const auto* kr = std::get_if<KeyReleased>(&event);
    for (auto& r : running_) {
        std::optional<std::any> m;
        if (r->recipe.kind == detail::SubRecipe::Kind::Events) m = r->recipe.on_event(event);
        if (r->recipe.kind == detail::SubRecipe::Kind::Keyboard && (kp || kr)) {
            KeyEvent k;
            k.pressed = kp != nullptr;
            k.key = kp ? kp->key : kr->key;
            k.modifiers = kp ? kp->modifiers : kr->modifiers;
            k.repeat = kp && kp->repeat;
            if (kp) k.text = printable_text(*kp);
            // `consumed` is tested too, so a key that made the field give up its focus still
            // counts as typed into it.
            k.text_input_focused = consumed || !store_.focused.empty();
            k.pointer_captured = !router_.captured().empty();
            m = r->recipe.on_key(k);
        }
        // A listener that returns nothing queues no message, so an ignored event causes no
        // rebuild.
        if (m) queue_.push_back(r->recipe.map ? r->recipe.map(std::move(*m)) : std::move(*m));
    }
}

// With a listener the program decides: the window stays open until one of its tasks asks to close
// it. Without one the close goes ahead at once.
void Runtime::close_requested(std::uint32_t window_id) {
    bool heard = false;
    for (auto& r : running_)
        if (r->recipe.kind == detail::SubRecipe::Kind::CloseRequest) {
            std::any m = r->recipe.on_close(window_id);
            queue_.push_back(r->recipe.map ? r->recipe.map(std::move(m)) : std::move(m));
            heard = true;
        }
    if (!heard) {
        close_asked_ = true;
        if (hooks_.close_window) hooks_.close_window();
    }
}

void Runtime::frame_presented(Clock::time_point t) {
    for (auto& r : running_)
        if (r->recipe.kind == detail::SubRecipe::Kind::Frames) {
            std::any m = r->recipe.on_frame(t);
            queue_.push_back(r->recipe.map ? r->recipe.map(std::move(m)) : std::move(m));
        }
}

// Moves everything that is due into the queue: posted results first, then delayed messages, then
// timer ticks.
void Runtime::collect_due(Clock::time_point now) {
    while (auto m = inbox_->try_recv()) queue_.push_back(std::move(*m));
    std::erase_if(one_shots_, [&](OneShot& o) {
        if (o.due > now) return false;
        queue_.push_back(std::move(o.message));
        return true;
    });
    for (auto& r : running_) {
        if (r->recipe.kind != detail::SubRecipe::Kind::Timer || r->next > now) continue;
        std::any m = r->recipe.tick();
        queue_.push_back(r->recipe.map ? r->recipe.map(std::move(m)) : std::move(m));
        // Advancing from the planned time, not from `now`, keeps the phase. With a period of 100
        // ms and a tick planned at 1000, a pump at 1030 plans 1100. A pump at 1350 also sends a
        // single tick; 1100 has passed by then, so the next one is planned for 1450.
        r->next += r->recipe.period;
        if (r->next <= now) r->next = now + r->recipe.period;  // fell behind: no burst of ticks
    }
}

// Joining finished streams comes before the early return, so they are cleaned up even when no
// message waits.
bool Runtime::pump() {
    collect_due(hooks_.now());
    reap_streams(false);
    if (queue_.empty()) return false;
    std::vector<std::any> batch;
    // The batch is taken out whole. Messages queued while it runs, such as those from the router's
    // refresh in rebuild_view, wait for the next pump, so one call cannot loop on messages it
    // causes itself.
    batch.swap(queue_);
    std::vector<detail::TaskAction> tasks;
    FrameTimes frame;
    for (auto& m : batch) {
        const auto started = FrameTimes::Clock::now();
        auto t = program_->update(std::move(m));
        frame.add(started, [&] { return "update of " + program_->last_update_name(); });
        for (auto& a : t) tasks.push_back(std::move(a));
    }
    // Tasks run once all updates are done but before the view is built, so focus, scroll and
    // measure requests are served by the view that shows the new state.
    run_tasks(std::move(tasks));
    const auto view_started = FrameTimes::Clock::now();
    rebuild_view();
    rebuild_subscriptions();
    frame.add(view_started, [] { return "view build"; });
    frame.log_if_slow();
    return true;
}

// Takes one message at most and puts it in the queue, so the next pump has work; further ones stay
// in the inbox until collect_due drains it.
bool Runtime::wait_posted(std::chrono::milliseconds timeout) {
    RecvStatus status;
    auto m = inbox_->recv_timeout(timeout, &status);
    if (!m) return false;
    queue_.push_back(std::move(*m));
    return true;
}

void Runtime::run_tasks(std::vector<detail::TaskAction> actions) {
    using K = detail::TaskAction::Kind;
    for (auto& a : actions) {
        switch (a.kind) {
            case K::Emit: post(std::move(a.message)); break;
            case K::Future: {
                // The job gets its own shared handles and copies instead of `this`, because a
                // detached thread may outlive the runtime.
                auto inbox = inbox_;
                auto wake = hooks_.wake;
                std::shared_ptr<std::atomic<int>> dialogs;
                if (a.holds_window) {
                    dialogs = open_dialogs_;
                    // Counted here on the UI thread, before the job is started, so no press or key
                    // slips in between the request and the dialog's opening.
                    dialogs->fetch_add(1);
                }
                auto work = [job = std::move(a.job), on_failure = std::move(a.on_failure), inbox, wake, children = children_,
                             dialogs] {
                    platform::ScopedChildGroup tracked(children.get());
                    // Lowers the dialog count exactly once. now() drops its handle after the
                    // decrement, so the destructor that follows does nothing; the destructor
                    // matters when on_failure throws before now() is reached. Without a dialog the
                    // handle is null and both do nothing.
                    struct Closed {
                        std::shared_ptr<std::atomic<int>> count;
                        void now() {
                            if (count) count->fetch_sub(1);
                            count.reset();
                        }
                        ~Closed() { now(); }
                    } closed{dialogs};
                    std::optional<std::any> m;
                    std::optional<std::string> failure;
                    try {
                        m = job();
                    } catch (const std::exception& e) {
                        failure = e.what();
                    } catch (...) {
                        failure = "unknown exception";
                    }
                    // A failed job yields a message only if the task has an on_failure; otherwise
                    // the log line is its only trace.
                    if (failure) {
                        log::error(kTarget, "task failed: {}", *failure);
                        if (on_failure) m = on_failure(std::move(*failure));
                    }
                    // The dialog is gone: the window takes input again before its answer is handled.
                    closed.now();
                    if (m && inbox->send(std::move(*m)) && wake) wake();
                };
                if (a.own_thread) {
                    // Ends with its job; posts into a shared inbox. The thread is started here,
                    // so it gets the alternate signal stack like every other thread of ours.
                    std::thread([work = std::move(work)] {
                        prepare_current_thread("ui-task");
                        work();
                    }).detach();
                } else {
                    pool_->spawn(std::move(work));
                }
                break;
            }
            // The due time comes from the hook's clock, the same one collect_due is given, so a
            // fake clock moves delayed messages too.
            case K::After: one_shots_.push_back({hooks_.now() + a.delay, std::move(a.message)}); break;
            case K::CloseWindow:
                close_asked_ = true;
                if (hooks_.close_window) hooks_.close_window();
                break;
            case K::ClipboardWrite:
                if (hooks_.write_clipboard) hooks_.write_clipboard(a.text);
                break;
            case K::OpenUrl:
                if (hooks_.open_url) hooks_.open_url(a.text);
                break;
            case K::Focus:
                // The "#" prefix is the store's key form for a widget named by the program; the
                // scroll and measure requests look up their target the same way. If the next view
                // has no such widget, rebuild_view clears the focus again.
                store_.focused = "#" + a.target;
                store_.select_whole = store_.focused;
                g_text_focus.store(true, std::memory_order_relaxed);
                break;
            // These need positions and sizes that exist only after a layout, so they are put aside
            // for the end of rebuild_view.
            case K::ScrollTo:
            case K::ScrollBy:
            case K::Measure: after_layout_.push_back(std::move(a)); break;
        }
    }
}

// The order matters: layout before the comparison, widget states brought up to date before the
// sweep, and scroll requests after both. The old tree is held until the end of the function
// because the comparison reads it.
void Runtime::rebuild_view() {
    Theme theme = program_->theme();
    std::string title = program_->title();
    Element previous = std::move(root_);
    root_ = program_->view();
    // An empty view is replaced by a filling space, so the code that follows always has a root
    // node.
    if (!root_) root_ = space(Length::fill(), Length::fill());
    layout(root_.node(), window_, {text_, default_text_size_});
    ViewDamage damage;
    if (!previous || !(theme == theme_) || title != title_)
        damage.whole = true;
    else
        damage = view_damage(previous.node(), root_.node(), theme);
    if (!damage.none()) view_changed_ = true;
    if (damage.whole && !damage.whole_at.empty()) log::trace(kTarget, "the view changed at {}", damage.whole_at);
    damage_.add(damage);
    theme_ = std::move(theme);
    title_ = std::move(title);
    ++generation_;

    visit(root_.node(), [&](Node& n) {
        WidgetState& st = store_.get(n);
        // Marks the state as used by this view; the sweep below is given the same number to tell
        // it from states left over from older views.
        st.seen = generation_;
        if (n.kind == Kind::TextInput) {
            TextEditState& e = st.edit;
            // The field shows the view's value. A value the application changed puts the cursor at
            // its end; one it kept while the buffer was edited refused the edit (a letter in a
            // number field), so the cursor keeps its place from the end, before the refused text.
            if (!e.initialised || (n.value != e.last_value && n.value != e.buffer)) {
                // A field seen for the first time, or a value that matches neither the last one
                // shown nor the buffer. When value and buffer are equal, as after accepted typing,
                // neither branch runs and cursor and selection stay as they are.
                e.buffer = n.value;
                e.cursor = e.anchor = e.buffer.size();
                e.initialised = true;
            } else if (n.value != e.buffer) {
                // Example: the field showed "12", an "a" was typed to give "1a2" with the cursor
                // at 2, and the view still says "12". from_end is 3 - 2 = 1, so the cursor lands
                // at 2 - 1 = 1, between the digits. The minimums keep both subtractions from going
                // below zero, and the loop steps back over UTF-8 continuation bytes so the cursor
                // never splits a character.
                const std::size_t from_end = e.buffer.size() - std::min(e.cursor, e.buffer.size());
                std::size_t at = n.value.size() - std::min(from_end, n.value.size());
                while (at > 0 && at < n.value.size() && (static_cast<unsigned char>(n.value[at]) & 0xC0) == 0x80) --at;
                e.buffer = n.value;
                e.cursor = e.anchor = at;
            }
            e.last_value = n.value;
            // A field the program focused takes the keyboard with its text selected, so what is
            // typed replaces it.
            if (n.path == store_.select_whole && n.path == store_.focused) {
                // The request is cleared once it is served; otherwise each later rebuild would
                // select the text again while the user types.
                e.anchor = 0;
                e.cursor = e.buffer.size();
                store_.select_whole.clear();
            }
        }
        if (n.kind == Kind::Canvas) {
            // A rebuild alone repaints nothing: only a program that paints differently does.
            if (!n.canvas || !st.canvas_program || !n.canvas->draws_like(*st.canvas_program)) st.canvas_dirty = true;
            st.canvas_program = n.canvas;
        }
        return true;
    });
    store_.sweep(generation_);
    // Checked after the sweep, so the focus does not stay on a widget that left the tree. The open
    // pick list gets the same treatment.
    if (!store_.focused.empty() && !store_.find(store_.focused)) store_.focused.clear();
    g_text_focus.store(!store_.focused.empty(), std::memory_order_relaxed);
    if (!store_.open_pick_list.empty() && !store_.find(store_.open_pick_list)) store_.open_pick_list.clear();

    // Taken out of the member first, so each request is served by one view only.
    auto pending = std::move(after_layout_);
    after_layout_.clear();
    for (auto& a : pending) {
        auto chain = locate(root_.node(), "#" + a.target, store_, {0, 0, window_.width, window_.height});
        if (a.kind == detail::TaskAction::Kind::Measure) {
            // Measure always answers, with an empty result when the target is not in the tree, so
            // the program is not left waiting. A scroll request for a target that is missing or
            // not scrollable is dropped.
            std::optional<Rect> r;
            if (!chain.empty()) r = chain.back().rect;
            post(a.on_measure(r));
            continue;
        }
        if (chain.empty() || chain.back().node->kind != Kind::Scrollable) continue;
        view_changed_ = true;
        // The comparison above ran before this scroll and cannot know of it, so the whole window
        // is marked.
        damage_.whole = true;
        WidgetState& st = store_.get(*chain.back().node);
        // ScrollTo starts from zero and ScrollBy from the current offset; both are held between
        // zero and the maximum. With a maximum of 300 and a current offset of 250, ScrollBy 100
        // gives 350 and ends at 300, while ScrollTo 100 ends at 100.
        Point base = a.kind == detail::TaskAction::Kind::ScrollBy ? scroll_offset(*chain.back().node, store_) : Point{};
        Point max = max_scroll(*chain.back().node);
        st.scroll = {std::clamp(base.x + a.offset.x, 0.0f, max.x), std::clamp(base.y + a.offset.y, 0.0f, max.y)};
    }
    // Last, since the new layout and the scrolls above both change what lies under the pointer.
    router_.refresh(route_context(), queue_);
}

// Matches the program's list against what is running: known identities are carried over, new ones
// started, and the rest stopped.
void Runtime::rebuild_subscriptions() {
    std::vector<detail::SubRecipe> recipes = program_->subscriptions();
    std::map<std::string, int> seen;
    std::vector<std::unique_ptr<Running>> next;
    Clock::time_point now = hooks_.now();
    for (auto& r : recipes) {
        std::string id = identity(r, seen);
        // Entries already carried over are null in running_, hence the test of `x` before its
        // identity is read.
        auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& x) { return x && x->identity == id; });
        if (it != running_.end()) {
            // Kept: same phase, same thread; the latest mapping functions are used from now on.
            auto stream = std::move((*it)->recipe.stream);
            (*it)->recipe = std::move(r);
            (*it)->recipe.stream = std::move(stream);
            next.push_back(std::move(*it));
            continue;
        }
        auto run = std::make_unique<Running>();
        run->identity = id;
        run->recipe = std::move(r);
        if (run->recipe.kind == detail::SubRecipe::Kind::Timer) {
            if (run->recipe.period <= Clock::duration::zero()) run->recipe.period = std::chrono::milliseconds(1);
            // The first tick comes one full period after the subscription appears, not at once.
            run->next = now + run->recipe.period;
        }
        if (run->recipe.kind == detail::SubRecipe::Kind::Stream) {
            auto inbox = inbox_;
            auto wake = hooks_.wake;
            auto map = run->recipe.map;
            auto done = run->done;
            run->thread = std::jthread([job = run->recipe.stream, inbox, wake, map, done](std::stop_token stop) {
                prepare_current_thread("ui-stream");
                StreamSender sender([&](std::any m) {
                    // A stopped stream may run on for a while, but what it sends from then on is
                    // dropped. Messages already in the inbox still arrive.
                    if (stop.stop_requested()) return;
                    if (inbox->send(map ? map(std::move(m)) : std::move(m)) && wake) wake();
                });
                try {
                    job(sender, stop);
                } catch (const std::exception& e) {
                    log::error(kTarget, "stream failed: {}", e.what());
                } catch (...) {
                    log::error(kTarget, "stream failed with an unknown exception");
                }
                // Set whether the job returned or threw; the wake then lets the next pump join the
                // thread if it was retired. A stream that ends while still subscribed stays in
                // running_, so the next rebuild finds its identity and does not start it again.
                done->store(true);
                if (wake) wake();
            });
        }
        next.push_back(std::move(run));
    }
    // What is left here is no longer subscribed. Streams are only asked to stop and are parked in
    // stopping_, so the UI thread does not wait for them; timers and listeners simply vanish when
    // running_ is replaced.
    for (auto& r : running_) {
        if (!r) continue;
        if (r->thread.joinable()) {
            r->thread.request_stop();
            stopping_.push_back(std::move(r));
        }
    }
    running_ = std::move(next);
}

// With `all` false only threads that reported done are joined, which keeps a pump from blocking on
// a slow stream. With `all` true it waits for each of them.
void Runtime::reap_streams(bool all) {
    std::erase_if(stopping_, [&](std::unique_ptr<Running>& r) {
        if (!all && !r->done->load()) return false;
        if (r->thread.joinable()) r->thread.join();
        return true;
    });
}

// The earliest moment a timer or delayed message falls due, or empty when there is none. Posted
// messages are not part of it; they announce themselves through the wake hook.
std::optional<Clock::time_point> Runtime::next_deadline() const {
    std::optional<Clock::time_point> t;
    auto take = [&](Clock::time_point x) {
        if (!t || x < *t) t = x;
    };
    for (const auto& r : running_)
        if (r->recipe.kind == detail::SubRecipe::Kind::Timer) take(r->next);
    for (const auto& o : one_shots_) take(o.due);
    return t;
}

bool Runtime::wants_frames() const {
    return std::any_of(running_.begin(), running_.end(),
                       [](const auto& r) { return r->recipe.kind == detail::SubRecipe::Kind::Frames; });
}

CursorShape Runtime::cursor() { return router_.cursor(route_context()); }

}  // namespace corvanta::ui
