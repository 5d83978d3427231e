#include "core/decoder_threads.h"

#include <algorithm>
#include <thread>

namespace corvanta {

int decoder_threads(std::size_t cores) {
    constexpr std::size_t kMost = 8;
    return static_cast<int>(std::min(std::max<std::size_t>(cores, 1) + 1, kMost));
}

int decoder_threads() { return decoder_threads(std::thread::hardware_concurrency()); }

}  // namespace corvanta
