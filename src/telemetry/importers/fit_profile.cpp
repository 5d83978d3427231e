/*
 * Answers lookups from compile-time tables: a message number leads to a message row, that row's
 * span leads to its field rows, and a field row gives the name, scale, offset, date flag and, for
 * some enumerations, a table of value names. A caller goes in that order, because a field number
 * means something only within its message. The tables are constant and live as long as the
 * program, so returned pointers, spans and names stay valid and nothing needs freeing. A number
 * without a row is an ordinary outcome, reported as nullptr or an empty name.
 */
#include "telemetry/importers/fit_profile.h"

namespace corvanta::telemetry::fit {

namespace {

// The values have gaps (48 is followed by 53, then 254), so a value is not an index here;
// enum_name compares the value column instead.
constexpr EnumName kSport[] = {
    {0, "generic"},
    {1, "running"},
    {2, "cycling"},
    {3, "transition"},
    {4, "fitness_equipment"},
    {5, "swimming"},
    {6, "basketball"},
    {7, "soccer"},
    {8, "tennis"},
    {9, "american_football"},
    {10, "training"},
    {11, "walking"},
    {12, "cross_country_skiing"},
    {13, "alpine_skiing"},
    {14, "snowboarding"},
    {15, "rowing"},
    {16, "mountaineering"},
    {17, "hiking"},
    {18, "multisport"},
    {19, "paddling"},
    {20, "flying"},
    {21, "e_biking"},
    {22, "motorcycling"},
    {23, "boating"},
    {24, "driving"},
    {25, "golf"},
    {26, "hang_gliding"},
    {27, "horseback_riding"},
    {28, "hunting"},
    {29, "fishing"},
    {30, "inline_skating"},
    {31, "rock_climbing"},
    {32, "sailing"},
    {33, "ice_skating"},
    {34, "sky_diving"},
    {35, "snowshoeing"},
    {36, "snowmobiling"},
    {37, "stand_up_paddleboarding"},
    {38, "surfing"},
    {39, "wakeboarding"},
    {40, "water_skiing"},
    {41, "kayaking"},
    {42, "rafting"},
    {43, "windsurfing"},
    {44, "kitesurfing"},
    {45, "tactical"},
    {46, "jumpmaster"},
    {47, "boxing"},
    {48, "floor_climbing"},
    {53, "diving"},
    {254, "all"},
};

// Rows 1 and 3 must agree with kSourceTypeAntplus and kSourceTypeBle in the header, which tell
// which device type table applies.
constexpr EnumName kSourceType[] = {
    {0, "ant"}, {1, "antplus"}, {2, "bluetooth"}, {3, "bluetooth_low_energy"}, {4, "wifi"}, {5, "local"},
};

// Numbers here don't carry over to the Bluetooth table: 1 is "antfs" here and "heart_rate" there,
// and a bike speed sensor is 123 here but 4 there.
constexpr EnumName kAntplusDeviceType[] = {
    {1, "antfs"},
    {11, "bike_power"},
    {12, "environment_sensor_legacy"},
    {15, "multi_sport_speed_distance"},
    {16, "control"},
    {17, "fitness_equipment"},
    {18, "blood_pressure"},
    {19, "geocache_node"},
    {20, "light_electric_vehicle"},
    {25, "env_sensor"},
    {26, "racquet"},
    {27, "control_hub"},
    {31, "muscle_oxygen"},
    {34, "shifting"},
    {35, "bike_light_main"},
    {36, "bike_light_shared"},
    {38, "exd"},
    {40, "bike_radar"},
    {46, "bike_aero"},
    {119, "weight_scale"},
    {120, "heart_rate"},
    {121, "bike_speed_cadence"},
    {122, "bike_cadence"},
    {123, "bike_speed"},
    {124, "stride_speed_distance"},
};

constexpr EnumName kBleDeviceType[] = {
    {0, "connected_gps"}, {1, "heart_rate"},   {2, "bike_power"}, {3, "bike_speed_cadence"},
    {4, "bike_speed"},    {5, "bike_cadence"}, {6, "footpod"},    {7, "bike_trainer"},
};

// date_time is the last member of FieldProfile, so a date row has to spell out the default scale,
// offset and empty enums before its true.
constexpr FieldProfile kFileId[] = {
    {0, "type"},   {1, "manufacturer"}, {2, "product"}, {3, "serial_number"}, {4, "time_created", 1, 0, {}, true},
    {5, "number"}, {8, "product_name"},
};

constexpr FieldProfile kZonesTarget[] = {
    {1, "max_heart_rate"}, {2, "threshold_heart_rate"}, {3, "functional_threshold_power"},
    {5, "hr_calc_type"},   {7, "pwr_calc_type"},
};

// Shares its value names with field 5 of the session message, so a sport reads the same from
// either; only the field number differs.
constexpr FieldProfile kSportMesg[] = {
    {0, "sport", 1, 0, kSport},
    {1, "sub_sport"},
    {3, "name"},
};

// Fields without an enums table, such as sub_sport, have no value names to look up and remain
// numbers.
constexpr FieldProfile kSession[] = {
    {253, "timestamp", 1, 0, {}, true},
    {254, "message_index"},
    {0, "event"},
    {1, "event_type"},
    {2, "start_time", 1, 0, {}, true},
    {3, "start_position_lat"},
    {4, "start_position_long"},
    {5, "sport", 1, 0, kSport},
    {6, "sub_sport"},
    {7, "total_elapsed_time", 1000},
    {8, "total_timer_time", 1000},
    {9, "total_distance", 100},
    {11, "total_calories"},
    {14, "avg_speed", 1000},
    {15, "max_speed", 1000},
    {16, "avg_heart_rate"},
    {17, "max_heart_rate"},
    {18, "avg_cadence"},
    {19, "max_cadence"},
    {20, "avg_power"},
    {21, "max_power"},
    {22, "total_ascent"},
    {23, "total_descent"},
    {110, "sport_profile_name"},
};

// FIT turns a stored number into raw / scale - offset: an altitude of 2600 is 2600 / 5 - 500 = 20
// m, and a speed of 8500 is 8.5 m/s. The enhanced fields repeat the scale and offset of their
// plain ones, so both give the same units. compressed_speed_distance keeps scale 1 because one
// divisor can't serve two packed values: 656210 is 160 * 4096 + 850, meaning 10 m of rolling
// distance and 8.50 m/s. Positions are unscaled too, as FIT stores them in semicircles, 2^31 to
// 180 degrees.
constexpr FieldProfile kRecord[] = {
    {253, "timestamp", 1, 0, {}, true},
    {0, "position_lat"},
    {1, "position_long"},
    {2, "altitude", 5, 500},
    {3, "heart_rate"},
    {4, "cadence"},
    {5, "distance", 100},
    {6, "speed", 1000},
    {7, "power"},
    {8, "compressed_speed_distance"},
    {9, "grade", 100},
    {10, "resistance"},
    {11, "time_from_course", 1000},
    {12, "cycle_length", 100},
    {13, "temperature"},
    {19, "total_cycles"},
    {29, "accumulated_power"},
    {30, "left_right_balance"},
    {31, "gps_accuracy"},
    {32, "vertical_speed", 1000},
    {33, "calories"},
    {39, "vertical_oscillation", 10},
    {40, "stance_time_percent", 100},
    {41, "stance_time", 10},
    {53, "fractional_cadence", 128},
    {73, "enhanced_speed", 1000},
    {78, "enhanced_altitude", 5, 500},
    {81, "battery_soc", 2},
};

// device_type has no enums because its names depend on source_type in the same message; a fixed
// table here would misname sensors of the other kind.
constexpr FieldProfile kDeviceInfo[] = {
    {253, "timestamp", 1, 0, {}, true},
    {0, "device_index"},
    {1, "device_type"},
    {2, "manufacturer"},
    {3, "serial_number"},
    {4, "product"},
    {5, "software_version", 100},
    {6, "hardware_version"},
    {7, "cum_operating_time"},
    {10, "battery_voltage", 256},
    {11, "battery_status"},
    {18, "sensor_position"},
    {19, "descriptor"},
    {20, "ant_transmission_type"},
    {21, "ant_device_number"},
    {22, "ant_network"},
    {25, "source_type", 1, 0, kSourceType},
    {27, "product_name"},
    {32, "battery_level"},
};

constexpr FieldProfile kActivity[] = {
    {253, "timestamp", 1, 0, {}, true},
    {0, "total_timer_time", 1000},
    {1, "num_sessions"},
    {2, "type"},
    {3, "event"},
    {4, "event_type"},
    {5, "local_timestamp"},
    {6, "event_group"},
};

// Only timestamp is flagged as a date. system_timestamp runs on the device's own clock, and its
// difference from timestamp is what moves switch-on times to UTC.
constexpr FieldProfile kTimestampCorrelation[] = {
    {253, "timestamp", 1, 0, {}, true},
    {1, "system_timestamp"},
    {3, "local_timestamp"},
};

constexpr FieldProfile kFieldDescription[] = {
    {0, "developer_data_index"},
    {1, "field_definition_number"},
    {2, "fit_base_type_id"},
    {3, "field_name"},
    {4, "array"},
    {5, "components"},
    {6, "scale"},
    {7, "offset"},
    {8, "units"},
    {9, "bits"},
    {10, "accumulate"},
    {13, "fit_base_unit_id"},
    {14, "native_mesg_num"},
    {15, "native_field_num"},
};

constexpr FieldProfile kDeveloperDataId[] = {
    {0, "developer_id"}, {1, "application_id"}, {2, "manufacturer_id"}, {3, "developer_data_index"}, {4, "application_version"},
};

// Rows may stand in any order, but a number should occur once, since the first match wins. A new
// message needs its field table above and a row here. kLap has a number in the header but no row,
// so find_message(19) gives nullptr.
constexpr MessageProfile kMessages[] = {
    {mesg_num::kFileId, "file_id", kFileId},
    {mesg_num::kZonesTarget, "zones_target", kZonesTarget},
    {mesg_num::kSport, "sport", kSportMesg},
    {mesg_num::kSession, "session", kSession},
    {mesg_num::kRecord, "record", kRecord},
    {mesg_num::kDeviceInfo, "device_info", kDeviceInfo},
    {mesg_num::kActivity, "activity", kActivity},
    {mesg_num::kTimestampCorrelation, "timestamp_correlation", kTimestampCorrelation},
    {mesg_num::kFieldDescription, "field_description", kFieldDescription},
    {mesg_num::kDeveloperDataId, "developer_data_id", kDeveloperDataId},
};

}  // namespace

// A linear scan is enough for a table this short. The result points into kMessages, so callers may
// keep it but must check for nullptr first.
const MessageProfile* find_message(std::uint16_t number) noexcept {
    for (const MessageProfile& m : kMessages)
        if (m.number == number) return &m;
    return nullptr;
}

// The message has to be the right one: field 5 is distance in a record but sport in a session.
// Tables that put 253 first find the timestamp on the first comparison.
const FieldProfile* find_field(const MessageProfile& message, std::uint8_t number) noexcept {
    for (const FieldProfile& f : message.fields)
        if (f.number == number) return &f;
    return nullptr;
}

// An empty result means the value has no name, as with 50 in kSport, or that the table itself is
// empty, as for a field without enums. Callers must keep the number if they still need it.
std::string_view enum_name(std::span<const EnumName> table, std::uint32_t value) noexcept {
    for (const EnumName& e : table)
        if (e.value == value) return e.name;
    return {};
}

// Pass the span to enum_name with the raw device_type, choosing this one for source type 1 and the
// Bluetooth one for 3.
std::span<const EnumName> antplus_device_types() noexcept { return kAntplusDeviceType; }
std::span<const EnumName> ble_device_types() noexcept { return kBleDeviceType; }

}  // namespace corvanta::telemetry::fit
