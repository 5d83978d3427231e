#pragma once
// Loader for `.env` files: KEY=VALUE lines into the process environment.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace corvanta {

struct DotenvEntry {
    std::string key;
    std::string value;
    bool operator==(const DotenvEntry&) const = default;
};

// Parses the text of a `.env` file. Blank lines and `#` comments are skipped, `export ` prefixes
// are allowed, values may be wrapped in single or double quotes (double quotes understand \n, \t, \\, \").
// A line without `=` or with an empty key makes the file malformed; the error names the line by
// number only (its text may hold a secret).
Result<std::vector<DotenvEntry>> parse_dotenv(std::string_view text);

// Only a regular file of at most this size is read.
inline constexpr std::uint64_t kMaxDotenvBytes = 16 * 1024;

// Loads the file into the environment; variables already set win. A malformed file, or one that
// is not a regular file of at most kMaxDotenvBytes, sets nothing.
// Returns the number of variables set.
Result<std::size_t> load_dotenv(const std::filesystem::path& path);

}  // namespace corvanta
