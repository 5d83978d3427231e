/*
 * Keeps one process-wide callback that run_before_present calls with the drawable's size, or skips
 * when none is set.
 */
#include "ui/present_hook.h"

namespace corvanta::ui {

namespace {
BeforePresent& hook() {
    static BeforePresent h;
    return h;
}
}  // namespace

void set_before_present(BeforePresent h) { hook() = std::move(h); }

void run_before_present(int drawable_width, int drawable_height) {
    if (hook()) hook()(drawable_width, drawable_height);
}

}  // namespace corvanta::ui
