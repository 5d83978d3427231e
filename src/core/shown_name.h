#pragma once
// A name that came from a file (a clip's file name in a project, a preset's name, a path in a
// folder) as a notice, a list or a line on standard error shows it: its control characters as
// visible marks, so no name breaks a line or moves the text around it, and shortened with an
// ellipsis in its middle to what a line has room for, so the start and the extension stay.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta {

// What a notice's line has room for beside its other words: a name, or a whole path.
inline constexpr std::size_t kShownNameChars = 48;
inline constexpr std::size_t kShownPathChars = 120;

// Line breaks (LF, CR, U+2028, U+2029) show as "↵", a tab as "⇥", every other control character
// (C0, DEL, C1, the bidirectional embeddings, overrides and isolates) and every byte that is no
// valid UTF-8 as U+FFFD. A name of more than max_chars characters keeps its first and last ones
// around "…" (max_chars in all). Counts Unicode scalar values.
[[nodiscard]] std::string shown_name(std::string_view name, std::size_t max_chars = kShownNameChars);

}  // namespace corvanta
