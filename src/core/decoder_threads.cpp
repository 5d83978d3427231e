/*
 * Turns the core count into a thread count from two to eight.
 */
#include "core/decoder_threads.h"

#include <algorithm>
#include <thread>

namespace corvanta {

int decoder_threads() {
    constexpr unsigned kMost = 8;
    // An unknown core count reads as 0 and gives 2.
    return static_cast<int>(std::min(std::max(std::thread::hardware_concurrency(), 1u) + 1, kMost));
}

}  // namespace corvanta
