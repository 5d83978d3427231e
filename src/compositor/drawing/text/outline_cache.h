#pragma once
// Stroked text outlines kept as coverage masks, shared by every drawing thread. A run stroked with
// the same glyphs, size and stroke settings at the same sub-pixel place as before is laid from its
// mask instead of being stroked again; the pixels are the same either way. A large run whose
// glyphs' outlines lie apart is stroked, and kept, glyph by glyph.
#include <cstddef>
#include <cstdint>

namespace corvanta::compositor::drawing::text {

struct OutlineCacheStats {
    std::uint64_t hits = 0;    // outlines laid from a kept mask
    std::uint64_t misses = 0;  // outlines not laid from a kept mask (the first sight of a text, or none kept)
    std::uint64_t built = 0;   // masks kept (made at the first sight of a text)
    std::uint64_t evicted = 0;
    std::size_t bytes = 0;  // held now
};

inline constexpr std::size_t k_outline_cache_default_bytes = std::size_t{16} << 20;

[[nodiscard]] OutlineCacheStats outline_cache_stats();

// The most the masks may hold; the least recently used go first. 0 keeps none (every outline is
// stroked). Empties the cache and resets the counters.
void set_outline_cache_budget(std::size_t bytes);

}  // namespace corvanta::compositor::drawing::text
