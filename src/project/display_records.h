#pragma once
// The project's own copy of the rider and display settings (the `display` section).
#include <cstdint>
#include <optional>

#include "core/json/record.h"
#include "project/project_enums.h"

namespace corvanta::project {

struct StoredSidebarWidths {
    float left = 220.0F;   // logical pixels
    float right = 240.0F;  // logical pixels
    bool operator==(const StoredSidebarWidths&) const = default;
};

struct ProjectDisplay {
    DisplayUnitSystem unit_system = DisplayUnitSystem::Imperial;  // a file without it is imperial
    StoredSidebarWidths sidebar_widths;
    std::optional<std::uint16_t> ftp;      // W
    std::optional<std::uint16_t> cp;       // W
    std::optional<std::uint32_t> w_prime;  // J
    std::optional<std::uint8_t> max_hr;    // bpm
    std::optional<MaxHrSource> max_hr_source;
    std::optional<std::int8_t> max_hr_offset;  // bpm
    std::optional<float> rider_weight_kg;
    std::optional<std::uint32_t> target_finish_seconds;
    std::optional<double> target_distance_m;
    bool operator==(const ProjectDisplay&) const = default;
};

const json::RecordSpec<StoredSidebarWidths>& record_spec(const StoredSidebarWidths*);
const json::RecordSpec<ProjectDisplay>& record_spec(const ProjectDisplay*);

}  // namespace corvanta::project
