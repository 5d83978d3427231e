#pragma once
// The message loop without a window: update for every message of a batch, then view once, layout,
// subscriptions rebuilt, tasks run. The window loop (window.h) and the test driver feed it input,
// time and wake-ups; background work posts its messages through a channel and calls `wake`.
#include <any>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/channel.h"
#include "ui/element.h"
#include "ui/router.h"
#include "ui/subscription.h"
#include "ui/task.h"
#include "ui/text_measure.h"
#include "ui/theme.h"
#include "ui/view_compare.h"
#include "ui/widget_store.h"

namespace corvanta {
class TaskPool;
}
namespace corvanta::platform {
class ChildGroup;
}

namespace corvanta::ui {

namespace detail {
// The application's callbacks with messages type-erased (see application.h).
class ProgramInterface {
public:
    virtual ~ProgramInterface() = default;
    virtual std::vector<TaskAction> boot() = 0;
    virtual std::vector<TaskAction> update(std::any message) = 0;
    virtual Element view() = 0;
    virtual std::vector<SubRecipe> subscriptions() = 0;
    virtual std::string title() = 0;
    virtual Theme theme() = 0;
    // The message of the last update, for the slow-frame log.
    virtual std::string last_update_name() const { return "a message"; }
};
}  // namespace detail

struct RuntimeHooks {
    std::function<void()> wake;              // from any thread: something was posted
    std::function<Clock::time_point()> now;  // the clock (a fake one in tests)
    std::function<void(const std::string&)> write_clipboard;
    std::function<std::optional<std::string>()> read_clipboard;
    std::function<void()> close_window;
    std::function<void(const std::string&)> open_url;
};

// Whether a text input of the running application has the keyboard (UI thread; false when no
// runtime runs). Handlers use it to keep playback keys and Delete from firing while typing.
bool text_input_has_focus();

class Runtime {
public:
    Runtime(std::unique_ptr<detail::ProgramInterface> program, const TextMeasurer& text, RuntimeHooks hooks,
            float default_text_size = 16, std::size_t workers = 4);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Boots the application and builds the first view.
    void start(Size window);
    void set_window_size(Size window);
    // Routes input to the widgets and the listeners; messages wait for `pump`.
    void input(const InputEvent& event);
    void close_requested(std::uint32_t window_id);
    void frame_presented(Clock::time_point t);
    // Queues a message as if a widget had sent it.
    void enqueue(std::any message) { queue_.push_back(std::move(message)); }

    // Runs everything waiting (queued messages, posted results, due timers). True when a new view
    // was built.
    bool pump();
    // True (once) when a view built since the last call draws differently from the one before it:
    // the window redraws only then, so timers whose messages change nothing cost no drawing.
    bool take_view_change() {
        damage_ = {};
        return std::exchange(view_changed_, false);
    }
    // The same, with where the views differ: the window repaints only those areas when it can.
    ViewDamage take_view_damage() {
        view_changed_ = false;
        return std::exchange(damage_, {});
    }
    bool has_pending() const { return !queue_.empty(); }
    // Blocks until something is posted from another thread or `timeout` passes (tests).
    bool wait_posted(std::chrono::milliseconds timeout);

    std::optional<Clock::time_point> next_deadline() const;
    bool wants_frames() const;
    bool close_asked() const { return close_asked_; }

    Node& tree() { return root_.node(); }
    const Theme& theme() const { return theme_; }
    const std::string& title() const { return title_; }
    Size window() const { return window_; }
    WidgetStore& widgets() { return store_; }
    CursorShape cursor();
    bool text_input_focused() const { return !store_.focused.empty(); }
    // A task's dialog is open (Task::holding_window): pointer presses, wheel turns and keys are
    // not taken until it answers.
    bool dialog_open() const { return open_dialogs_->load() > 0; }
    std::uint64_t generation() const { return generation_; }
    RouteContext route_context();
    float default_text_size() const { return default_text_size_; }
    // Rebuilds the layout (e.g. after the fonts changed).
    void relayout();

private:
    struct Running;
    void run_tasks(std::vector<detail::TaskAction> actions);
    void rebuild_view();
    void rebuild_subscriptions();
    void collect_due(Clock::time_point now);
    void post(std::any m);
    void reap_streams(bool all);

    std::unique_ptr<detail::ProgramInterface> program_;
    const TextMeasurer& text_;
    RuntimeHooks hooks_;
    float default_text_size_;
    std::unique_ptr<TaskPool> pool_;
    std::shared_ptr<Channel<std::any>> inbox_;
    // Child processes started by tasks (dialogs); ended when the runtime, and so the window, ends.
    std::shared_ptr<platform::ChildGroup> children_;
    std::shared_ptr<std::atomic<int>> open_dialogs_ = std::make_shared<std::atomic<int>>(0);

    Element root_;
    Theme theme_;
    std::string title_;
    Size window_;
    WidgetStore store_;
    Router router_;
    std::uint64_t generation_ = 0;
    std::vector<std::any> queue_;
    std::vector<std::unique_ptr<Running>> running_;
    std::vector<std::unique_ptr<Running>> stopping_;
    struct OneShot {
        Clock::time_point due;
        std::any message;
    };
    std::vector<OneShot> one_shots_;
    std::vector<detail::TaskAction> after_layout_;
    bool close_asked_ = false;
    bool view_changed_ = false;
    ViewDamage damage_;  // since the last take
};

}  // namespace corvanta::ui
