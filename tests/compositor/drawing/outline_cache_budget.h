#pragma once
// The text outline cache held at a budget for one scope, the default restored whatever the test did.
#include <cstddef>

#include "compositor/drawing/text/outline_cache.h"

namespace corvanta::compositor::drawing::testing {

struct OutlineCacheBudget {
    explicit OutlineCacheBudget(std::size_t bytes) { text::set_outline_cache_budget(bytes); }
    ~OutlineCacheBudget() { text::set_outline_cache_budget(text::k_outline_cache_default_bytes); }
    OutlineCacheBudget(const OutlineCacheBudget&) = delete;
    OutlineCacheBudget& operator=(const OutlineCacheBudget&) = delete;
};

}  // namespace corvanta::compositor::drawing::testing
