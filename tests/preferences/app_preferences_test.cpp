/*
 * Pins down the JSON form of the preferences record by reading and writing it in memory, with no
 * file on disk. Text goes through read_preferences, which yields either a record or an error
 * message ending in a line and column, and write_preferences turns a record back into text. The
 * round-trip tests compare both the record and its bytes, so a changed key order, default or
 * number format shows up here. Error tables fix the exact wording and position of messages. The
 * last test covers accept_terms, whose stamp must also survive the written form.
 */
#include "preferences/app_preferences.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "preferences/legal_acceptance.h"

namespace corvanta::preferences {
namespace {

// Folds both outcomes into one string so that a table can compare them directly: text that reads
// without error gives "ok", anything else gives the message with its position.
std::string error_of(std::string_view text) {
    auto r = read_preferences(text);
    return r ? std::string("ok") : r.error().message;
}

// Compared byte for byte with the writer's output, so key order, the two-space indent, `280.0`
// rather than `280`, the explicit nulls and the lack of a final newline all count. A new field or
// a changed default in the record has to be entered here too.
constexpr const char* kDefaultDocument = R"({
  "version": 10,
  "ui": {
    "left_sidebar_width": 280.0,
    "right_sidebar_width": 240.0,
    "unit_system": "imperial",
    "show_playhead_centiseconds": false,
    "camera_keyframes": false,
    "steer_feel": "normal",
    "ftp": null,
    "cp": null,
    "w_prime": null,
    "max_hr": null,
    "max_hr_offset": null,
    "rider_weight_kg": null,
    "accent_color_hex": null,
    "custom_accent_color_hex": null,
    "gradient_accent_color_hex": null,
    "custom_gradient_accent_color_hex": null,
    "welcome_tour_completed": false,
    "editor_tour_completed": false,
    "sync_tour_completed": false,
    "auto_sync_hint_seen": false,
    "auto_sync_failure_hint_seen": false,
    "auto_sync_on_import": false,
    "auto_enable_strava_segments_on_import": true
  },
  "export": {
    "output_dir": null,
    "last_settings": null,
    "graphics_backend": "Auto"
  },
  "labs": {
    "multi_track_telemetry": false
  },
  "legal": {
    "accepted": false,
    "accepted_at": null,
    "accepted_version": ""
  },
  "recent_projects": [],
  "last_seen_version": null,
  "my_shots": []
})";

// An empty array is the positional form of the record with no elements given, so it falls back to
// the defaults just as an object without keys does.
TEST(Preferences, EmptyObjectAndEmptyArrayReadAsDefaults) {
    for (const char* text : {"{}", "[]", " {\n} "}) {
        auto p = read_preferences(text);
        ASSERT_TRUE(p) << text << ": " << p.error().message;
        EXPECT_EQ(*p, AppPreferences{}) << text;
        EXPECT_EQ(p->version, 10u);
        EXPECT_EQ(p->ui.left_sidebar_width, 280.0f);
        EXPECT_EQ(p->ui.right_sidebar_width, 240.0f);
        EXPECT_EQ(p->ui.unit_system, project::DisplayUnitSystem::Imperial);
        EXPECT_EQ(p->ui.steer_feel, project::SteerFeel::Normal);
        EXPECT_TRUE(p->ui.auto_enable_strava_segments_on_import);
        EXPECT_FALSE(p->export_.last_settings);
        EXPECT_EQ(p->export_.graphics_backend, project::ExportGraphicsBackend::Auto);
    }
}

// The second write starts from the record that was read back, so a default lost or altered by the
// reader would change the bytes even if the first write matched.
TEST(Preferences, DefaultDocumentBytesAndByteIdenticalRoundTrip) {
    auto text = write_preferences(AppPreferences{});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, kDefaultDocument);
    auto back = read_preferences(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*write_preferences(*back), *text);
}

// Fills fields with values other than their defaults, because a field that the writer or reader
// dropped would otherwise come back as its default and go unnoticed.
TEST(Preferences, FullRecordRoundTrips) {
    AppPreferences p;
    // Lower than the default of 10. The final equality requires that neither writing nor reading
    // raises it.
    p.version = 7;
    p.ui.unit_system = project::DisplayUnitSystem::Metric;
    p.ui.steer_feel = project::SteerFeel::Lively;
    p.ui.ftp = 250;
    p.ui.max_hr_offset = -5;
    // 72.4 has no exact binary form, so the equality below holds only if the written digits lead
    // back to the very same float.
    p.ui.rider_weight_kg = 72.4f;
    p.ui.accent_color_hex = "#FF8800";
    p.export_.output_dir = "/home/r/Videos";
    p.export_.last_settings = LastExportSettings{};
    // Zero is a value of its own here and has to come back as zero, not as an absent setting.
    p.export_.last_settings->custom_bitrate = 0;
    p.export_.last_settings->overlay_fps = project::OverlayFps::Fps60;
    p.export_.last_settings->speed = 8;
    p.export_.graphics_backend = project::ExportGraphicsBackend::Dx12;
    p.labs.multi_track_telemetry = true;
    // 1714557600 seconds after the epoch is 2024-05-01T10:00:00Z, the text looked for below. The
    // recent project gets a stamp one second later, so swapping the two would break the equality.
    p.legal = LegalAcceptance{true, json::DateTime(std::chrono::seconds(1714557600)), "1.0"};
    p.recent_projects.push_back(RecentProject{"/p/ride.cvproj", "ride", json::DateTime(std::chrono::seconds(1714557601))});
    p.last_seen_version = "1.7.12";
    project::ProjectCameraShot shot;
    shot.name = "My glance";
    shot.made_from = project::MadeFrom{project::CameraMove::Glance, project::MoveSide::Right, project::MovePace::Quick};
    p.my_shots.push_back(shot);

    auto text = write_preferences(p);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"max_hr_offset\": -5"), std::string::npos);
    EXPECT_NE(text->find("\"accepted_at\": \"2024-05-01T10:00:00Z\""), std::string::npos);
    // Every last-settings key is written once an export happened.
    for (const char* key :
         {"format", "quality", "quality_level", "use_trim_points", "hardware_acceleration", "custom_bitrate", "include_map",
          "map_orientation", "overlay_fps", "preserve_hdr", "audio_volume", "audio_muted", "speed"}) {
        EXPECT_NE(text->find(std::string("\"") + key + "\": "), std::string::npos) << key;
    }
    auto back = read_preferences(*text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, p);
    EXPECT_EQ(*write_preferences(*back), *text);
}

// A document that must be refused, with the whole expected message including its position.
struct ErrorCase {
    const char* text;
    const char* error;
};

TEST(Preferences, ReadErrorsWithPositions) {
    // The last case uses the positional form: the record has eight fields, so the ninth element,
    // the `1` at column 36, counts as trailing characters.
    const ErrorCase cases[] = {
        {"{\n  \"ui\": {\n    \"unit_system\": \"Metric\"\n  }\n}",
         "unknown variant `Metric`, expected `metric` or `imperial` at line 3 column 27"},
        {"{\"ui\": {\"steer_feel\": \"fast\"}}",
         "unknown variant `fast`, expected one of `smooth`, `normal`, `lively` at line 1 column 28"},
        {"{\"ui\": {\"unit_system\": null}}", "expected value at line 1 column 24"},
        {"{\"ui\": {\"ftp\": 65536}}", "invalid value: integer `65536`, expected u16 at line 1 column 20"},
        {"{\"ui\": {\"max_hr_offset\": 200}}", "invalid value: integer `200`, expected i8 at line 1 column 28"},
        {"{\"ui\": null}", "invalid type: null, expected struct UiPreferences at line 1 column 11"},
        {"{\"recent_projects\": [[\"/p/a.cvproj\", \"a\"]]}",
         "invalid length 2, expected struct RecentProject with 3 elements at line 1 column 41"},
        {"{\"recent_projects\": [{\"path\": \"/p\", \"name\": \"a\"}]}", "missing field `last_opened` at line 1 column 48"},
        {"{\"export\": {\"graphics_backend\": \"dx12\"}}",
         "unknown variant `dx12`, expected one of `Auto`, `Dx12`, `Vulkan` at line 1 column 38"},
        {"{\"export\": {\"graphics_backend\": null}}", "expected value at line 1 column 33"},
        {"{\"export\": {\"last_settings\": {\"overlay_fps\": 30}}}", "expected value at line 1 column 46"},
        {"{\"export\": {\"last_settings\": {\"map_orientation\": \"northUp\"}}}",
         "unknown variant `northUp`, expected `FollowDirection` or `NorthUp` at line 1 column 58"},
        {"{\"export\": {\"last_settings\": {\"custom_bitrate\": -1}}}",
         "invalid value: integer `-1`, expected u32 at line 1 column 50"},
        {"{\"ui\": {}, \"ui\": {}}", "duplicate field `ui` at line 1 column 15"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"[10, {}, {}, {}, {}, [], null, [], 1]", "trailing characters at line 1 column 36"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

// Reading checks that a value fits its type, not that it makes sense: a width of 600 and a colour
// of "not hex" are kept as they stand. Unknown keys are skipped at the top level and inside `ui`,
// and a variant may also be written as an object with a null value, as in `{"metric": null}`.
TEST(Preferences, ValuesReadAsWrittenWithoutRangeChecks) {
    auto p = read_preferences(
        R"({"version": 7, "zzz_future_key": {"a": [1, 2]},
            "ui": {"unit_system": {"metric": null}, "ftp": null, "max_hr_offset": -5, "left_sidebar_width": 600,
                   "accent_color_hex": "not hex", "unknown": 1},
            "export": {"last_settings": ["MovProRes", "Ultra4K", "Small"]},
            "legal": {"accepted": true},
            "recent_projects": [{"path": "/p/a.cvproj", "name": "a", "last_opened": "2024-05-01T10:00:00+02:00"}]})");
    ASSERT_TRUE(p) << p.error().message;
    EXPECT_EQ(p->version, 7u);
    EXPECT_EQ(p->ui.unit_system, project::DisplayUnitSystem::Metric);
    EXPECT_FALSE(p->ui.ftp);
    EXPECT_EQ(p->ui.max_hr_offset, -5);
    EXPECT_EQ(p->ui.left_sidebar_width, 600.0f);
    EXPECT_EQ(p->ui.accent_color_hex, "not hex");
    ASSERT_TRUE(p->export_.last_settings);
    // The settings came as an array of three, which fills format, quality and quality_level in
    // that order. The fields after them keep their defaults.
    const auto& ls = *p->export_.last_settings;
    EXPECT_EQ(ls.format, project::ExportFormat::MovProRes);
    EXPECT_EQ(ls.quality, project::ExportQuality::Ultra4K);
    EXPECT_EQ(ls.quality_level, project::ExportQualityLevel::Small);
    EXPECT_TRUE(ls.use_trim_points);
    EXPECT_EQ(ls.overlay_fps, project::OverlayFps::Fps30);
    EXPECT_EQ(ls.audio_volume, 1.0f);
    EXPECT_TRUE(p->legal.accepted);
    // Acceptance without a time is read as it is: no stamp is made up for it.
    EXPECT_FALSE(p->legal.accepted_at);
    EXPECT_EQ(p->legal.accepted_version, "");
    // The offset is folded into UTC: 10:00 at +02:00 is 08:00Z.
    EXPECT_EQ(json::format_rfc3339(p->recent_projects.at(0).last_opened), "2024-05-01T08:00:00Z");

    // An empty object still means that settings are present, unlike null or a missing key, which
    // leave the optional empty.
    auto last = read_preferences(R"({"export": {"last_settings": {}}})");
    ASSERT_TRUE(last);
    EXPECT_EQ(*last->export_.last_settings, LastExportSettings{});
    // A whole number is accepted for a float field, and a volume above 1.0 is not cut down.
    auto volume = read_preferences(R"({"export": {"last_settings": {"audio_volume": 2, "custom_bitrate": 0}}})");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->export_.last_settings->audio_volume, 2.0f);
    EXPECT_EQ(volume->export_.last_settings->custom_bitrate, 0u);
}

TEST(Preferences, NonUtf8PathRoundTripsAndNonFiniteFloatsStayReadable) {
    AppPreferences p;
    // The bytes 0xff and 0xe9 are not valid UTF-8 where they stand. Both the path and the name
    // must return with the same bytes, or the entry would point at a different file.
    p.recent_projects.push_back(RecentProject{"/p/\xff.cvproj", "x\xe9", {}});
    auto written = write_preferences(p);
    ASSERT_TRUE(written) << written.error().message;
    auto reread = read_preferences(*written);
    ASSERT_TRUE(reread) << reread.error().message;
    ASSERT_EQ(reread->recent_projects.size(), 1u);
    EXPECT_EQ(reread->recent_projects[0].path, p.recent_projects[0].path);
    EXPECT_EQ(reread->recent_projects[0].name, "x\xe9");

    // JSON has no notation for NaN or infinity. The optional weight is written as null and comes
    // back absent, while the width, which is not optional, comes back as its default of 280.
    // Fields are checked one by one because NaN never compares equal to itself.
    AppPreferences nan;
    nan.ui.left_sidebar_width = std::numeric_limits<float>::quiet_NaN();
    nan.ui.rider_weight_kg = std::numeric_limits<float>::infinity();
    auto text = write_preferences(nan);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"rider_weight_kg\": null"), std::string::npos);
    auto back = read_preferences(*text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->ui.left_sidebar_width, 280.0f);
    EXPECT_FALSE(back->ui.rider_weight_kg);
}

TEST(LegalAcceptanceRecord, AcceptingAgainKeepsTheLaterTime) {
    LegalAcceptance legal;
    accept_terms(legal);
    ASSERT_TRUE(legal.accepted_at);
    // A copy, since accept_terms writes a new time into the same field.
    const auto first = *legal.accepted_at;
    EXPECT_EQ(first.time_since_epoch().count() % 100, 0);  // 100 ns steps
    // Spins until the clock is 5 microseconds past the first stamp. With steps of 100 ns, two
    // calls in quick succession could otherwise get equal stamps and fail the strict comparison
    // below.
    while (std::chrono::system_clock::now() < first + std::chrono::microseconds(5)) {}
    // An outdated version shows that accepting again replaces the version along with the time.
    legal.accepted_version = "0.9";
    accept_terms(legal);
    EXPECT_TRUE(legal.accepted);
    EXPECT_EQ(legal.accepted_version, "1.0");
    EXPECT_GT(*legal.accepted_at, first);
    // the stamp survives the preferences file
    AppPreferences prefs;
    prefs.legal = legal;
    const auto text = write_preferences(prefs);
    ASSERT_TRUE(text);
    const auto back = read_preferences(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->legal, legal);
}

}  // namespace
}  // namespace corvanta::preferences
