#include "compositor/drawing/family_names.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace corvanta::compositor::drawing {

std::string_view static_family_name(std::string_view name) {
    static std::mutex mutex;  // guards table
    // Never freed: the copies must outlive every frame that names them.
    static auto* table = new std::unordered_map<std::string, const std::string*>();
    std::lock_guard lock(mutex);
    if (auto it = table->find(std::string(name)); it != table->end()) return *it->second;
    const auto* copy = new std::string(name);
    table->emplace(*copy, copy);
    return *copy;
}

}  // namespace corvanta::compositor::drawing
