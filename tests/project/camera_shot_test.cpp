/*
 * Checks the JSON form of the camera shot records by reading literal documents and writing records
 * back out. Failures are compared by their exact message text, so rewording a reader error breaks
 * these tests. The reading tests send bad documents through error_of, while the last test closes
 * the loop: it writes a record, reads it back and writes it again.
 */
#include "project/camera_shot.h"

#include <gtest/gtest.h>

namespace corvanta::project {
namespace {

// Gives "ok" when the text reads without error, so a failed expectation shows at once that the
// reader accepted a document it should refuse.
template <typename T>
std::string error_of(std::string_view text) {
    auto r = json::read_document<T>(text);
    return r ? std::string("ok") : r.error().message;
}

TEST(CameraShotRecords, ViewDefaultsAndArrayForm) {
    auto v = json::read_document<ProjectView>("{\"yaw_deg\": 10, \"pitch_deg\": -5, \"hfov_deg\": 90}");
    ASSERT_TRUE(v);
    // Values run yaw, pitch, roll, hfov, lens. Roll and lens are not in the document and come back
    // as 0.
    EXPECT_EQ(*v, (ProjectView{10, -5, 0, 90, 0}));
    auto four = json::read_document<ProjectView>("[1, 2, 3, 4]");
    ASSERT_TRUE(four);
    // Four values fill everything up to hfov, and the absent fifth takes its default.
    EXPECT_EQ(four->lens, 0.0);
    // The reported length is 3, not 2: the missing third value is roll, which has a default, so
    // the first element found lacking is hfov, after three others.
    EXPECT_EQ(error_of<ProjectView>("[1, 2]"), "invalid length 3, expected struct ProjectView with 5 elements");
    EXPECT_EQ(error_of<ProjectView>("{\"yaw_deg\": 1, \"hfov_deg\": 2}"), "missing field `pitch_deg`");
}

TEST(CameraShotRecords, ShotReadingRules) {
    const char* minimal =
        R"({"name": "Glance", "at": 3, "hold": 1, "swing_in": 0.5, "swing_out": 0.5, "style": {"cut": null},
            "view": {"yaw_deg": 0, "pitch_deg": 0, "hfov_deg": 100}, "curve_in": null})";
    auto s = json::read_document<ProjectCameraShot>(minimal);
    ASSERT_TRUE(s) << s.error().to_string();
    // A variant is also accepted as a map with its name as key and null as value.
    EXPECT_EQ(s->style, ShotCurve::Cut);
    // For an optional curve, null reads the same as an absent key.
    EXPECT_FALSE(s->curve_in);
    EXPECT_FALSE(s->looks_at_me);
    EXPECT_TRUE(s->stops.empty());
    EXPECT_FALSE(s->made_from);

    EXPECT_EQ(error_of<ProjectCameraShot>(R"({"name": "a", "at": 0, "hold": 0, "swing_in": 0, "swing_out": 0})"),
              "missing field `style`");
    EXPECT_EQ(error_of<ProjectCameraShot>(R"({"name": "a", "at": 0, "hold": 0, "swing_in": 0, "swing_out": 0,
                                               "style": null})"),
              "expected value");
    // The bad variant is reported although name and the other required fields are missing too:
    // values are checked as they are read, missing fields afterwards.
    EXPECT_EQ(error_of<ProjectCameraShot>(R"({"style": "Smooth"})"),
              "unknown variant `Smooth`, expected one of `smooth`, `late`, `linear`, `cut`, `glide`");
}

TEST(CameraShotRecords, MadeFromAndMe) {
    auto m = json::read_document<MadeFrom>("{\"move\": \"sky_reveal\"}");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pace, MovePace::Normal);
    EXPECT_FALSE(m->side);
    // The default pace is written out, while the absent side leaves no key.
    EXPECT_EQ(*json::write_document(*m), "{\n  \"move\": \"sky_reveal\",\n  \"pace\": \"normal\"\n}");
    // Pace may be left out, but null is not taken as a request for the default.
    EXPECT_EQ(error_of<MadeFrom>("{\"move\": \"glance\", \"pace\": null}"), "expected value");
    EXPECT_EQ(error_of<MadeFrom>("{\"pace\": \"quick\"}"), "missing field `move`");
    EXPECT_EQ(error_of<MadeFrom>("{\"move\": \"glance\", \"side\": \"up\"}"), "unknown variant `up`, expected `left` or `right`");

    // Ends right after the "me" key, so each case below supplies the value and the closing brace.
    const std::string head = R"({"original": "/v/VID_1.insv", "yaw_deg": 1, "pitch_deg": 2, "hfov_deg": 3,
                                 "level_horizon": true, "me": )";
    auto r = json::read_document<ProjectReframe>(head + "[12.5, -3]}");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(*r->me, (std::array<double, 2>{12.5, -3.0}));
    EXPECT_TRUE(r->shots.empty());
    EXPECT_EQ(error_of<ProjectReframe>(head + "[1]}"), "invalid length 1, expected an array of length 2");
    // One value too many is reported differently from one too few: the reader stops after two and
    // finds text left over.
    EXPECT_EQ(error_of<ProjectReframe>(head + "[1, 2, 3]}"), "trailing characters");
    EXPECT_EQ(error_of<ProjectReframe>(head + "{}}"), "invalid type: map, expected an array of length 2");
    EXPECT_TRUE(json::read_document<ProjectReframe>(head + "null}"));
    EXPECT_EQ(error_of<ProjectReframe>(R"({"original": 5})"), "invalid type: integer `5`, expected path string");
    EXPECT_EQ(error_of<ProjectReframe>(R"({"original": "a", "yaw_deg": 1, "pitch_deg": 2, "hfov_deg": 3})"),
              "missing field `level_horizon`");
}

TEST(CameraShotRecords, WriterLeavesOutEmptyAbsentAndFalseMembers) {
    ProjectReframe r;
    r.original = "/v/VID_1.insv";
    r.hfov_deg = 100;
    r.level_horizon = true;
    auto bare = json::write_document(r);
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare,
              "{\n  \"original\": \"/v/VID_1.insv\",\n  \"yaw_deg\": 0.0,\n  \"pitch_deg\": 0.0,\n  \"roll_deg\": 0.0,\n"
              "  \"hfov_deg\": 100.0,\n  \"lens\": 0.0,\n  \"level_horizon\": true\n}");

    ProjectCameraShot shot;
    shot.name = "Look back";
    shot.at = 12.25;
    shot.style = ShotCurve::Glide;
    shot.curve_out = ShotCurve::Late;
    shot.looks_at_me = true;
    shot.stops.push_back(ProjectShotStop{0.5, ProjectView{90, 0, 0, 80, 1}, ShotCurve::Linear});
    shot.made_from = MadeFrom{CameraMove::LookBack, MoveSide::Left, MovePace::Quick};
    r.me = std::array<double, 2>{10, -2};
    r.shots.push_back(shot);
    r.shots.push_back(ProjectCameraShot{});
    auto text = json::write_document(r);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("curve_in"), std::string::npos);
    auto back = json::read_document<ProjectReframe>(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, r);
    EXPECT_EQ(*json::write_document(*back), *text);
    // The second shot has no stops, no curves and looks_at_me false: none of those keys.
    auto second = text->rfind("{\n      \"name\": \"\"");
    // Needed for the two checks below: a search starting at npos finds nothing, so they would pass
    // without looking at the second shot.
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text->find("looks_at_me", second), std::string::npos);
    EXPECT_EQ(text->find("stops", second), std::string::npos);
}

}  // namespace
}  // namespace corvanta::project
