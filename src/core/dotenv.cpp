#include "core/dotenv.h"

#include <cstdlib>
#include <fmt/format.h>

#include "core/regular_file.h"

namespace corvanta {
namespace {

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\f\v";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return std::string(v.substr(1, v.size() - 2));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        std::string out;
        auto inner = v.substr(1, v.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            char c = inner[i];
            if (c == '\\' && i + 1 < inner.size()) {
                char n = inner[++i];
                switch (n) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case 'r': out += '\r'; break;
                    case '\\': out += '\\'; break;
                    case '"': out += '"'; break;
                    default:
                        out += '\\';
                        out += n;
                        break;
                }
            } else {
                out += c;
            }
        }
        return out;
    }
    // Unquoted: a ` #` starts a trailing comment.
    auto hash = v.find(" #");
    if (hash != std::string_view::npos) v = trim(v.substr(0, hash));
    return std::string(v);
}

}  // namespace

Result<std::vector<DotenvEntry>> parse_dotenv(std::string_view text) {
    std::vector<DotenvEntry> out;
    std::size_t pos = 0;
    int line_number = 0;
    while (pos <= text.size()) {
        ++line_number;
        auto nl = text.find('\n', pos);
        auto line = trim(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.starts_with("export ")) line = trim(line.substr(7));
        auto eq = line.find('=');
        if (eq == std::string_view::npos) return fail(fmt::format("line {} is not KEY=VALUE", line_number));
        auto key = trim(line.substr(0, eq));
        if (key.empty()) return fail(fmt::format("line {} has no name before '='", line_number));
        out.push_back({std::string(key), unquote(trim(line.substr(eq + 1)))});
    }
    return out;
}

Result<std::size_t> load_dotenv(const std::filesystem::path& path) {
    // A FIFO or a device named .env in the start folder must not hang or flood the start.
    auto text = read_regular_file(path, kMaxDotenvBytes);
    if (!text) return fail(fmt::format("Cannot read {}: {}", path.string(), text.error().message));
    auto entries = parse_dotenv(*text);
    if (!entries) return fail(fmt::format("{}: {}", path.string(), entries.error().message));
    std::size_t set = 0;
    for (const auto& e : *entries) {
        if (std::getenv(e.key.c_str())) continue;
        if (::setenv(e.key.c_str(), e.value.c_str(), 0) == 0) ++set;
    }
    return set;
}

}  // namespace corvanta
