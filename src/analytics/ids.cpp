#include "analytics/ids.h"

#include <cstdint>
#include <uuid/uuid.h>

namespace corvanta::analytics {
namespace {
std::string text_of(const uuid_t id) {
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}
}  // namespace

std::string uuid_v4() {
    uuid_t id;
    uuid_generate_random(id);
    return text_of(id);
}

std::string uuid_v7(std::chrono::system_clock::time_point now) {
    uuid_t id;
    uuid_generate_random(id);  // the random part
    const auto ms =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    for (int i = 0; i < 6; ++i) id[i] = static_cast<unsigned char>(ms >> (8 * (5 - i)));
    id[6] = static_cast<unsigned char>(0x70 | (id[6] & 0x0F));  // version 7
    id[8] = static_cast<unsigned char>(0x80 | (id[8] & 0x3F));  // RFC 4122 variant
    return text_of(id);
}

}  // namespace corvanta::analytics
