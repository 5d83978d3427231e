/*
 * Pins down what the GPX reader makes of a document: its points, derived distance and speed,
 * sport, name, gaps, warnings and error texts. Most tests build XML from small string helpers,
 * pass it to the reader through parse and compare the returned track or error; reading from disk,
 * the sanitising step and the separate extension pass are called directly. Expected distances
 * follow from latitude differences, at about 111.195 m for 0.001 degree. Messages are mostly
 * compared word for word, so rewording one in the reader means changing it here too.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "telemetry/importers/gpx_parser.h"
#include "telemetry/importers/time_text.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

// The gpx start tag is left open for doc to close. Only these two extension prefixes are declared,
// so a body that uses another one, such as ns3, carries an undeclared prefix.
constexpr const char* kHeader11 =
    R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1" )"
    R"(xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1" xmlns:gpxpx="http://www.garmin.com/xmlschemas/PowerExtension/v1">)";

// A replacement header must end inside an open gpx element without a prefix, since the closing tag
// is fixed.
std::string doc(const std::string& body, const std::string& header = kHeader11) { return header + body + "</gpx>"; }

// A point every 10 s moving north by `step_deg`, with optional extension XML.
std::string trkpts(int count, double step_deg, const std::string& extensions = "") {
    std::string out;
    // The seconds field has room for two digits below 60, so count may be at most 6: i = 0 gives
    // 00 and i = 5 gives 50.
    for (int i = 0; i < count; ++i) {
        // std::to_string keeps six decimals, enough for the smallest step used here, 0.00001
        // degree; a step much finer than a millionth of a degree would be lost.
        out += "<trkpt lat=\"" + std::to_string(45.0 + i * step_deg) +
               "\" lon=\"7.0\"><ele>100</ele><time>2024-05-01T10:00:" + (i * 10 < 10 ? "0" : "") + std::to_string(i * 10) +
               "Z</time>";
        if (!extensions.empty()) out += "<extensions>" + extensions + "</extensions>";
        out += "</trkpt>";
    }
    return out;
}

// The second argument is the name the track reports as its source_name.
ImportResult<TelemetryTrack> parse(const std::string& text) { return gpx_parser::parse_gpx_text(text, "ride.gpx"); }

// Each point spells its values differently (prefixed tags, padding, signs, fractions, numbers out
// of range), and the checks show which are rounded, limited or dropped.
TEST(GpxReader, ReadsPointsNamesAndExtensionChannels) {
    const std::string text = doc(
        "<trk><trkseg>"
        R"(<trkpt lat="45.5" lon="7.25"><ele>120.5</ele><time>2024-05-01T10:00:00.250Z</time><hr>99</hr>)"
        R"(<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>142</gpxtpx:hr><gpxtpx:cad> 88 </gpxtpx:cad>)"
        R"(<gpxtpx:atemp>21.5</gpxtpx:atemp></gpxtpx:TrackPointExtension><gpxpx:PowerInWatts>250</gpxpx:PowerInWatts></extensions></trkpt>)"
        R"(<trkpt lat="45.5001" lon="7.25"><time>2024-05-01T10:00:01.250Z</time><extensions><ns3:atemp>-0.4</ns3:atemp><power>250.0</power></extensions></trkpt>)"
        R"(<trkpt lat="45.5002" lon="7.25"><extensions><atemp>300</atemp><heartrate>+77</heartrate><cadence>256</cadence></extensions></trkpt>)"
        "</trkseg><extensions><hr>60</hr></extensions></trk>");
    // A heart rate directly in <trkpt> is not GPX: the strict pass rejects it.
    EXPECT_FALSE(parse(text));

    // The 11 characters erased are the whole misplaced hr element, so the two texts differ in
    // nothing else and the rejection above can only come from it.
    std::string clean = text;
    clean.erase(clean.find("<hr>99</hr>"), 11);
    auto track = parse(clean);
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 3u);
    const auto& p = track->points;
    EXPECT_DOUBLE_EQ(*p[0].latitude, 45.5);
    EXPECT_DOUBLE_EQ(*p[0].elevation_m, 120.5);
    EXPECT_EQ(time_text::format_rfc3339(*p[0].timestamp), "2024-05-01T10:00:00.250Z");
    EXPECT_EQ(p[0].heart_rate_bpm, 142);
    // The spaces around the 88 do not matter.
    EXPECT_EQ(p[0].cadence_rpm, 88);
    // Temperatures are rounded to whole degrees: 21.5 becomes 22, and the -0.4 of the next point
    // becomes 0.
    EXPECT_EQ(p[0].temperature_c, 22);
    EXPECT_EQ(p[0].power_w, 250);
    EXPECT_EQ(p[1].temperature_c, 0);
    EXPECT_FALSE(p[1].power_w);  // 250.0 is not an integer
    // 300 is limited to 127, the largest signed 8-bit value, while the cadence of 256, one more
    // than an unsigned byte holds, is dropped instead of limited.
    EXPECT_EQ(p[2].temperature_c, 127);
    EXPECT_EQ(p[2].heart_rate_bpm, 77);
    EXPECT_FALSE(p[2].cadence_rpm);
    EXPECT_FALSE(p[2].timestamp);
    EXPECT_EQ(p[2].heart_rate_bpm, 77);  // the track-level <hr> outside any point is ignored
    EXPECT_EQ(track->source_name, "ride.gpx");
    // Distance and speed from the positions: 0.0001 degree of latitude is about 11.12 m.
    EXPECT_DOUBLE_EQ(*p[0].distance_m, 0.0);
    EXPECT_NEAR(*p[1].distance_m, 11.119, 0.001);
    // The two points are exactly one second apart, so metres and metres per second are the same
    // number.
    EXPECT_NEAR(*p[1].speed_mps, 11.119, 0.001);
}

// When the strict parse fails, the reader tries once more on sanitised text. The cases show what
// that rewrite repairs (a wrong version attribute, siv elements) and what stays rejected.
TEST(GpxReader, VersionFixAndSivRemovalRetryOnce) {
    // Has to exist before the parse, so that the message logged by the retry is captured.
    corvanta::test::LogCapture logs;
    // The attribute says 1.0 but the namespace and the metadata element belong to 1.1, so the
    // strict pass fails until the attribute is corrected.
    const std::string v10_under_11 = doc(
        "<metadata><name>m</name></metadata><trk><trkseg>" + trkpts(2, 0.001, "<gpxtpx:hr>150</gpxtpx:hr>") + "</trkseg></trk>",
        R"(<gpx creator="RaceBox" version="1.0" xmlns="http://www.topografix.com/GPX/1/1">)");
    auto fixed = parse(v10_under_11);
    ASSERT_TRUE(fixed) << fixed.error().display();
    EXPECT_EQ(fixed->points[1].heart_rate_bpm, 150);
    EXPECT_EQ(
        logs.with_message("GPX rejected by strict parser; reparsed after sanitizing non-standard markup (e.g. RaceBox export)")
            .size(),
        1u);

    // A missing version is put in as the first attribute and the XML declaration is dropped. In
    // the check after this one an existing version is changed in place and keeps its single
    // quotes.
    EXPECT_EQ(gpx_parser::sanitize_gpx(R"(<?xml?><gpx creator="x" xmlns="http://www.topografix.com/GPX/1/1"><trk/></gpx>)"),
              R"(<gpx version="1.1" creator="x" xmlns="http://www.topografix.com/GPX/1/1"><trk/></gpx>)");
    EXPECT_EQ(gpx_parser::sanitize_gpx(R"(<gpx version='1.0' xmlns="http://www.topografix.com/GPX/1/1">)"),
              R"(<gpx version='1.1' xmlns="http://www.topografix.com/GPX/1/1">)");

    // Here the namespace agrees with version 1.0, so the version is not raised and the 1.1
    // metadata element stays an error.
    const std::string v10_namespace = doc("<metadata/><trk><trkseg>" + trkpts(2, 0.001) + "</trkseg></trk>",
                                          R"(<gpx version="1.0" xmlns="http://www.topografix.com/GPX/1/0">)");
    auto rejected = parse(v10_namespace);
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().display(), "Parse error: Failed to parse GPX: unexpected element <metadata> in <gpx>");

    // Covers a siv element with children and a self-closing one; the point around them survives.
    const std::string with_siv = doc("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><siv><x>1</x></siv><siv/></trkpt></trkseg></trk>");
    auto siv = parse(with_siv);
    ASSERT_TRUE(siv) << siv.error().display();
    EXPECT_EQ(siv->points.size(), 1u);

    // Without an end tag nothing is cut out: the text comes back unchanged and the parse still
    // fails.
    const std::string unclosed_siv = doc("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><siv></trkpt></trkseg></trk>");
    EXPECT_EQ(gpx_parser::sanitize_gpx(unclosed_siv), unclosed_siv);
    EXPECT_FALSE(parse(unclosed_siv));
}

// A recognised type decides the sport whatever the speed and is marked Explicit; otherwise speed
// and cadence decide and the result is marked Heuristic.
TEST(GpxReader, SportFromTypeOrHeuristic) {
    // 0.0009 degree per 10 s is about 36 km/h ... use 0.00025 for ~10 km/h.
    struct Case {
        std::string name;
        std::string type;
        // Degrees of latitude per 10 s: 0.00025 is 27.8 m, or 10 km/h, and 0.0001 is 11.1 m, or 4
        // km/h.
        double step;
        std::string ext;
        std::optional<SportType> sport;
        std::optional<SportConfidence> confidence;
        std::optional<std::uint8_t> cadence;
    };
    // The typed Ride moves at only 0.4 km/h, so it must be its type that makes it cycling. The two
    // untyped 10 km/h rows differ only in the cadence, which turns running into cycling.
    const Case cases[] = {
        {"slow, nothing else", "", 0.00025, "", SportType::Running, SportConfidence::Heuristic, std::nullopt},
        {"slow with cadence 85", "", 0.00025, "<cad>85</cad>", SportType::Cycling, SportConfidence::Heuristic, 85},
        {"typed Ride", "<type>Ride</type>", 0.00001, "", SportType::Cycling, SportConfidence::Explicit, std::nullopt},
        {"typed run", "<type>run</type>", 0.00025, "<cad>85</cad>", SportType::Running, SportConfidence::Explicit, 170},
        {"walking pace", "", 0.0001, "", SportType::Walking, SportConfidence::Heuristic, std::nullopt},
        {"unknown type falls to the heuristic", "<type>yoga</type>", 0.0001, "", SportType::Walking, SportConfidence::Heuristic,
         std::nullopt},
    };
    for (const Case& c : cases) {
        auto track = parse(doc("<trk>" + c.type + "<trkseg>" + trkpts(4, c.step, c.ext) + "</trkseg></trk>"));
        ASSERT_TRUE(track) << c.name;
        EXPECT_EQ(track->sport, c.sport) << c.name;
        EXPECT_EQ(track->sport_confidence, c.confidence) << c.name;
        // The stored cadence depends on the sport: 85 stays 85 for cycling but is doubled to 170
        // for running.
        EXPECT_EQ(track->points[1].cadence_rpm, c.cadence) << c.name;
    }
}

// The first track has no name, so the second track's is taken, ahead of the route's.
TEST(GpxReader, NamesFromTracksThenRoutes) {
    auto two = parse(doc("<trk><trkseg>" + trkpts(1, 0) + "</trkseg></trk><trk><name>Second</name><trkseg>" + trkpts(1, 0) +
                         "</trkseg></trk><rte><name>Route</name><rtept lat=\"1\" lon=\"1\"/></rte>"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->name, "Second");
    // One point from each track and one from the route: route points are loaded even beside
    // tracks.
    EXPECT_EQ(two->points.size(), 3u);

    // With no track the route gives the name, its entity decoded, and the heart rate must land on
    // the first route point alone.
    auto route = parse(doc(
        R"(<rte><name>Col &amp; back</name><rtept lat="1" lon="1"><extensions><hr>120</hr></extensions></rtept><rtept lat="1.001" lon="1"/></rte>)"));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->name, "Col & back");
    EXPECT_EQ(route->points[0].heart_rate_bpm, 120);
    EXPECT_FALSE(route->points[1].heart_rate_bpm);

    // A waypoint does not count as a point of the track, so this well-formed document has no data.
    auto empty = parse(doc("<wpt lat=\"1\" lon=\"1\"/><trk><trkseg/></trk>"));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), TelemetryImportError::no_data_found());
}

// The first point of a new segment adds no distance and has no speed; the running distance then
// carries on from the segment before.
TEST(GpxReader, SegmentBreakIsAGapNotAJump) {
    // Two segments 1 degree apart (about 111 km), 10 s between them.
    const std::string text = doc("<trk><trkseg>" + trkpts(2, 0.001) +
                                 R"(</trkseg><trkseg><trkpt lat="46.5" lon="7.0"><time>2024-05-01T10:00:20Z</time></trkpt>)"
                                 R"(<trkpt lat="46.501" lon="7.0"><time>2024-05-01T10:00:30Z</time></trkpt></trkseg></trk>)");
    auto track = parse(text);
    ASSERT_TRUE(track);
    const auto& p = track->points;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(*p[1].distance_m, 111.19, 0.01);
    EXPECT_DOUBLE_EQ(*p[2].distance_m, *p[1].distance_m);  // no 111 km jump
    EXPECT_FALSE(p[2].speed_mps);
    // One step of 0.001 degree inside each segment: 2 x 111.195 = 222.39 m.
    EXPECT_NEAR(*p[3].distance_m, 222.39, 0.01);
    // A gap is stored as the index of the first point after the break.
    EXPECT_EQ(track->gaps, std::vector<std::size_t>{2});
}

// A logger's file as GPSBabel writes it (GPX 1.0): its own Doppler speed on every point, a fix
// that settles after a dropout stepping tens of metres a second, and points without a fix that
// repeat the last position or guess one kilometres away.
TEST(GpxReader, TheDevicesSpeedStandsAndAPointWithoutAFixMeasuresNothing) {
    // The speed is passed as text so that a reading which is not a number can be written too.
    const auto point = [](double lat, int second, const char* fix, const char* speed) {
        return fmt::format(R"(<trkpt lat="{}" lon="18.0683"><ele>20</ele><time>2008-11-07T10:10:{:02}Z</time>)"
                           R"(<speed>{}</speed><fix>{}</fix></trkpt>)",
                           lat, second, speed, fix);
    };
    // Points 1 and 2 have no fix: the first repeats the last place, the second lies 1.6189 degrees
    // further south, about 180 km away.
    const std::string text =
        doc("<trk><trkseg>" + point(59.3240, 0, "3d", "1.0") + point(59.3240, 1, "none", "0.0") +
                point(57.7051, 2, "none", "0.595") + point(59.3287, 3, "3d", "1.28") + point(59.32826, 4, "3d", "0.83") +
                point(59.32800, 5, "3d", "not a number") + "</trkseg></trk>",
            R"(<gpx version="1.0" creator="GPSBabel" xmlns="http://www.topografix.com/GPX/1/0">)");
    auto track = parse(text);
    ASSERT_TRUE(track) << track.error().display();
    const auto& p = track->points;
    ASSERT_EQ(p.size(), 6u);
    // The speeds 0.0 and 0.595 written at the points without a fix must be gone from the track,
    // not kept as readings.
    const std::optional<double> recorded[] = {1.0, std::nullopt, std::nullopt, 1.28, 0.83};
    // The sixth point is left out because its speed is derived, not recorded.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].speed_mps, recorded[i]);  // never the 44 m/s between the fixes
    }
    // A reading that is no number: the speed between the fixes, 29 m in a second.
    ASSERT_TRUE(p[5].speed_mps);
    // From 59.32826 to 59.32800 is 0.00026 degree, or 28.9 m in one second.
    EXPECT_NEAR(*p[5].speed_mps, 28.9, 0.5);
    for (std::size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(p[i].latitude || p[i].longitude || p[i].elevation_m) << "a point without a fix has no place";
        EXPECT_TRUE(p[i].timestamp);
    }
    // The distance runs from fix to fix: 523 m over the dropout, not 180 km out and back.
    EXPECT_NEAR(*p[3].distance_m, 523, 2);
    EXPECT_NEAR(*p[4].distance_m, 523 + 46.6, 2);
    EXPECT_EQ(p[3].gradient_pct, 0.0) << "the grade after the dropout is taken from the last fix, on the flat";
    // A dropout inside one segment is no gap, which is why distance runs across it, unlike at a
    // segment break.
    EXPECT_TRUE(track->gaps.empty());
    EXPECT_TRUE(track->import_warnings.empty()) << "some points have a fix";
}

// A logger that never had a fix: its points keep their times, and the import says why the ride
// has no places (else the empty map would go unexplained).
TEST(GpxReader, AFileWithoutAnyFixSaysSo) {
    const auto point = [](int second) {
        return fmt::format(R"(<trkpt lat="59.3240" lon="18.0683"><time>2008-11-07T10:10:{:02}Z</time><fix>none</fix></trkpt>)",
                           second);
    };
    // The warning is worded differently for several points and for a single one, so both forms are
    // pinned.
    const struct {
        int points;
        const char* warning;
    } cases[] = {
        {3,
         "all 3 of its points are marked as having no GPS fix (<fix>none</fix>), so the ride has no places and its map stays "
         "empty"},
        {1, "its one point is marked as having no GPS fix (<fix>none</fix>), so the ride has no places and its map stays empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        std::string points;
        for (int i = 0; i < c.points; ++i) points += point(i);
        auto track = parse(doc("<trk><trkseg>" + points + "</trkseg></trk>"));
        ASSERT_TRUE(track) << track.error().display();
        ASSERT_EQ(track->points.size(), static_cast<std::size_t>(c.points));
        // The position written in the XML is a possible one, yet it is discarded because of the
        // fix element; the time is not.
        for (const auto& p : track->points) EXPECT_TRUE(p.timestamp && !p.is_fix());
        // The whole list is compared, so an additional warning would fail the test as well.
        EXPECT_EQ(track->import_warnings, std::vector<std::string>{c.warning});
    }
}

// A one-point track, or the given error text when it is not empty.
void expect_one_point_or(const ImportResult<TelemetryTrack>& track, const std::string& error) {
    if (error.empty()) {
        // A failed ASSERT leaves only this helper and not the test that called it, so a caller's
        // loop goes on to its next case.
        ASSERT_TRUE(track) << track.error().display();
        EXPECT_EQ(track->points.size(), 1u);
    } else {
        ASSERT_FALSE(track);
        EXPECT_EQ(track.error().display(), error);
    }
}

// Without a version attribute the namespace decides, and without either the content does. Each
// point string holds an element the other version forbids, so whether a text imports shows which
// version was picked.
TEST(GpxReader, VersionComesFromTheNamespaceWhenTheAttributeIsMissing) {
    // <speed> in a point is GPX 1.0 only, <extensions> in a segment GPX 1.1 only.
    const std::string point10 = R"(<trk><trkseg><trkpt lat="45" lon="7"><speed>3</speed></trkpt></trkseg></trk></gpx>)";
    const std::string point11 = R"(<trk><trkseg><trkpt lat="45" lon="7"/><extensions/></trkseg></trk></gpx>)";
    struct Case {
        std::string text;
        std::string error;  // empty: imports
    };
    // In the fourth case the speed in the waypoint marks the file as 1.0, so the later extensions
    // element is refused. A namespace that is not GPX, or a version that is not known, is an error
    // at once: the content is not consulted, although the same points import under the second
    // case.
    const Case cases[] = {
        {R"(<gpx creator="c" xmlns="http://www.topografix.com/GPX/1/1">)" + point11, ""},
        {R"(<gpx creator="c">)" + point11, ""},
        // Neither version nor namespace: the content is 1.0 (author, speed and course where 1.1 has others).
        {R"(<gpx creator="c"><author>me</author><trk><trkseg><trkpt lat="45" lon="7"><speed>3</speed>)"
         R"(<course>90</course></trkpt></trkseg></trk></gpx>)",
         ""},
        {R"(<gpx creator="c"><wpt lat="1" lon="2"><speed>1</speed></wpt>)" + point11,
         "Parse error: Failed to parse GPX: unexpected element <extensions> in <trkseg>"},
        {R"(<gpx creator="c" xmlns="http://www.topografix.com/GPX/1/0">)" + point10, ""},
        {R"(<g:gpx xmlns:g="http://www.topografix.com/GPX/1/0"><g:trk><g:trkseg><g:trkpt lat="45" lon="7">)"
         R"(<g:speed>3</g:speed></g:trkpt></g:trkseg></g:trk></g:gpx>)",
         ""},
        {R"(<gpx creator="c" xmlns="http://www.topografix.com/GPX/1/0">)" + point11,
         "Parse error: Failed to parse GPX: unexpected element <extensions> in <trkseg>"},
        {R"(<gpx xmlns="http://example.com/other">)" + point11,
         "Parse error: Failed to parse GPX: the gpx element has no version attribute"},
        {R"(<gpx version="2.0">)" + point11, "Parse error: Failed to parse GPX: unknown GPX version '2.0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expect_one_point_or(parse(c.text), c.error);
    }
}

// Foreign elements are accepted directly in gpx, trk, trkseg and trkpt, and are skipped together
// with their children.
TEST(GpxReader, Gpx10ElementsMayCarryForeignNamespaceElements) {
    const std::string header =
        R"(<gpx version="1.0" xmlns="http://www.topografix.com/GPX/1/0" xmlns:o="http://example.com/ext">)";
    struct Case {
        std::string body;
        std::string error;  // empty: imports
    };
    // The b element inherits the GPX namespace, yet passes because its foreign parent is skipped
    // whole. The plain hr inherits it too and is refused. The q case shows that a prefix may be
    // declared on the foreign element itself.
    const Case cases[] = {
        {R"(<trk><trkseg><trkpt lat="45" lon="7"><ele>1</ele><o:hr>140</o:hr><o:a><b/></o:a></trkpt></trkseg></trk>)", ""},
        {R"(<o:app/><trk><o:x/><trkseg><o:x/><trkpt lat="45" lon="7"/></trkseg></trk>)", ""},
        {R"(<trk><trkseg><trkpt lat="45" lon="7"><q:hr xmlns:q="urn:q">1</q:hr></trkpt></trkseg></trk>)", ""},
        {R"(<trk><trkseg><trkpt lat="45" lon="7"><hr>140</hr></trkpt></trkseg></trk>)",
         "Parse error: Failed to parse GPX: unexpected element <hr> in <trkpt>"},
        {R"(<trk><trkseg><trkpt lat="45" lon="7"><extensions/></trkpt></trkseg></trk>)",
         "Parse error: Failed to parse GPX: unexpected element <extensions> in <trkpt>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        expect_one_point_or(parse(header + c.body + "</gpx>"), c.error);
    }
}

// A negative second leaves the time out; otherwise it must lie between 0 and 59.
std::string pt(double lat, int second = -1) {
    std::string out = "<trkpt lat=\"" + std::to_string(lat) + "\" lon=\"7.0\">";
    // The std::string around the padding is needed, since two C strings cannot be joined with a
    // plus sign.
    if (second >= 0) out += "<time>2024-05-01T10:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + "Z</time>";
    return out + "</trkpt>";
}

// 0.001 degree of latitude is 111.195 m.
TEST(GpxReader, UntimedPointsNeitherBreakNorStretchTheTimedOnes) {
    constexpr double kStep = 111.195;
    struct Case {
        std::string name;
        std::string body;
        std::vector<double> distances;  // in the track's order: timed by time, then untimed
        // Indices into the points as the track orders them, not as the file lists them.
        std::vector<std::size_t> gaps;
        std::string end_time;
    };
    // First case: the timed points come first, then the untimed pair after a second gap; 46.0 to
    // 46.010 is ten steps, so the end is 2 + 10 = 12 kStep. Second case: the point at 50.0 moves
    // from the middle to index 3, so the timed points still join up and its five degrees add
    // nothing. Third case: a segment without points makes no gap.
    const Case cases[] = {
        {"untimed segment between timed ones",
         "<trkseg>" + pt(45.000, 0) + pt(45.001, 10) + "</trkseg><trkseg>" + pt(46.0) + pt(46.010) + "</trkseg><trkseg>" +
             pt(45.002, 20) + pt(45.003, 30) + "</trkseg>",
         {0, kStep, kStep, 2 * kStep, 2 * kStep, 12 * kStep},
         {2, 4},
         "2024-05-01T10:00:30Z"},
        {"untimed point inside a segment, and last",
         "<trkseg>" + pt(45.000, 0) + pt(50.0) + pt(45.001, 10) + pt(45.002, 20) + "</trkseg>",
         {0, kStep, 2 * kStep, 2 * kStep},
         {3},
         "2024-05-01T10:00:20Z"},
        {"empty trailing segment",
         "<trkseg>" + pt(45.000, 0) + pt(45.001, 10) + "</trkseg><trkseg></trkseg>",
         {0, kStep},
         {},
         "2024-05-01T10:00:10Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto track = parse(doc("<trk>" + c.body + "</trk>"));
        ASSERT_TRUE(track) << track.error().display();
        ASSERT_EQ(track->points.size(), c.distances.size());
        for (std::size_t i = 0; i < c.distances.size(); ++i) EXPECT_NEAR(*track->points[i].distance_m, c.distances[i], 0.01) << i;
        // The total includes the distance between untimed points, whereas the end time checked
        // below is that of the last timed point.
        EXPECT_NEAR(*track->total_distance_m, c.distances.back(), 0.01);
        EXPECT_EQ(track->gaps, c.gaps);
        ASSERT_TRUE(track->end_time);
        EXPECT_EQ(time_text::format_rfc3339(*track->end_time), c.end_time);
    }
}

// Keeps two kinds of error apart: a file that cannot be read as UTF-8 text is a read failure, and
// text that is not valid GPX is a parse failure.
TEST(GpxReader, BrokenInputGivesClearErrors) {
    test::TempDir dir;
    auto not_xml = gpx_parser::parse_gpx_file(dir.write("a.gpx", "<gpx version=\"1.1\"><trk>"));
    ASSERT_FALSE(not_xml);
    // Searching backwards from position 0 makes this a starts-with check; the rest of the message
    // is left open.
    EXPECT_EQ(not_xml.error().display().rfind("Parse error: Failed to parse GPX: ", 0), 0u);

    // The byte E9 is a letter in Latin-1, but in UTF-8 it opens a three-byte sequence, which the
    // bracket after it breaks off.
    auto latin1 = gpx_parser::parse_gpx_file(dir.write("b.gpx", "<gpx>\xE9</gpx>"));
    ASSERT_FALSE(latin1);
    EXPECT_EQ(latin1.error().display(), "Failed to read file: Couldn't read GPX file: stream did not contain valid UTF-8");

    auto missing = gpx_parser::parse_gpx_file(dir.path() / "none.gpx");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "Failed to read file: Couldn't read GPX file: No such file or directory");

    // A partly numeric text, a NaN and a value beyond the range of a double each refuse the whole
    // file, whereas a finite latitude off the globe, such as 95, costs only its own point's place.
    for (const char* lat : {"9x5", "NaN", "1e999"}) {
        auto bad_lat = parse(doc(fmt::format(R"(<trk><trkseg><trkpt lat="{}" lon="1"/></trkseg></trk>)", lat)));
        ASSERT_FALSE(bad_lat) << lat;
        EXPECT_EQ(bad_lat.error().display(), fmt::format("Parse error: Failed to parse GPX: invalid lat '{}' in <trkpt>", lat));
    }

    // Entities of a DTD are never expanded.
    auto dtd = parse(R"(<?xml version="1.0"?><!DOCTYPE gpx [<!ENTITY x "boom">]>)" +
                     doc(R"(<trk><name>&x;</name><trkseg><trkpt lat="1" lon="1"/></trkseg></trk>)"));
    // The document type must not make the import fail, so the check on the name cannot be met by
    // rejecting the file.
    ASSERT_TRUE(dtd) << dtd.error().display();
    EXPECT_NE(dtd->name, "boom");
}

// A place off the globe is a broken fix: its point stays with its time and heart rate, and no
// distance is counted to or from where it is not, in a file in order and in one out of order.
TEST(GpxReader, APlaceOffTheGlobeLeavesItsPointWithoutItsPlace) {
    const std::string good = R"(<trkpt lat="45.5" lon="7.0"><time>2024-05-01T10:00:00Z</time></trkpt>)";
    const std::string bad =
        R"(<trkpt lat="95" lon="7.0"><time>2024-05-01T10:00:01Z</time><extensions><hr>140</hr></extensions></trkpt>)";
    const std::string last = R"(<trkpt lat="45.5001" lon="7.0"><time>2024-05-01T10:00:02Z</time></trkpt>)";
    // The second order runs backwards in time. The bad point is in the middle either way, so index
    // 1 holds for both.
    for (const std::string& points : {good + bad + last, last + bad + good}) {
        auto track = parse(doc("<trk><trkseg>" + points + "</trkseg></trk>"));
        ASSERT_TRUE(track) << track.error().display();
        ASSERT_EQ(track->points.size(), 3u);
        const TelemetryPoint& p = track->points[1];
        EXPECT_FALSE(p.latitude || p.longitude);
        EXPECT_EQ(p.heart_rate_bpm, 140);
        // The good points are 0.0001 degree apart, about 11 m; a path through latitude 95 would
        // add thousands of kilometres.
        EXPECT_LT(track->total_distance_m.value_or(0), 20.0);
        EXPECT_EQ(track->import_warnings, std::vector<std::string>{"1 point kept without its place: a position off the globe"});
    }
}

// Runs the extension pass alone, on a fragment with no gpx root and a malformed hr element; the
// cadence after the damage must still be read.
TEST(GpxExtensionPass, SkipsWhatItCannotDecode) {
    const auto records = gpx_parser::read_extensions(
        R"(<trkpt><extensions><hr>140</hr></extensions></trkpt><trkpt><extensions><hr>141<</hr><cad>90</cad></extensions></trkpt>)"
        R"(<trkpt/><rtept><extensions><power>300</power></extensions></rtept>)");
    // The point without extensions gets an empty record too, so that a record's index is also the
    // position of its point.
    ASSERT_EQ(records.track_points.size(), 3u);
    EXPECT_EQ(records.track_points[0].heart_rate, 140);
    EXPECT_EQ(records.track_points[1].cadence, 90);
    EXPECT_FALSE(records.track_points[2].heart_rate);
    // Route points have a list of their own and do not shift the track indices.
    ASSERT_EQ(records.route_points.size(), 1u);
    EXPECT_EQ(records.route_points[0].power, 300);
}

}  // namespace
}  // namespace corvanta::telemetry
