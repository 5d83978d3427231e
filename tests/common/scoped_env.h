#pragma once
// Environment variables changed for a scope and put back as they were, set or unset, so that a
// test's changes do not reach the tests after it.
#include <cstdlib>
#include <optional>
#include <string>

#include "common/source_paths.h"

namespace corvanta::testing {

class ScopedEnv {
public:
    // `value` null: the variable is unset for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (was_)
            ::setenv(name_.c_str(), was_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> was_;
};

// The GPU looks drawn on headless GL, reaching for no display, with the assets the build puts
// beside the program.
struct HeadlessLookEnv {
    ScopedEnv display{"DISPLAY", nullptr};
    ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedEnv assets{"KELVO_ASSETS_DIR", kelvo_asset_root()};
};

}  // namespace corvanta::testing
