// The SEGMENTS panel of a Strava activity: texts, the track states, the filters and the click
// that toggles a segment only while the list is unchanged.
#include <gtest/gtest.h>

#include "app/edits/segment_visibility.h"
#include "app/handlers/document_edit_calls.h"
#include "app/message_access.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app/views/sidebars/strava_segments_panel.h"
#include "sidebar_test_support.h"

namespace corvanta::app::views {
namespace {

using testing::file_track;
using ui::testing::ViewHarness;

// Gives a segment without ranks or climb category, which the icon test then adds step by step. Its
// 247 seconds are the value that the text test reads as "4:07".
strava_types::StravaSegment segment(std::int64_t id, std::string name, bool visible = true) {
    strava_types::StravaSegment s;
    s.segment_id = id;
    s.name = std::move(name);
    s.distance = 1500;
    s.average_grade = 4.5f;
    s.elapsed_time = 247;
    s.visible = visible;
    return s;
}

TEST(SegmentsPanel, Texts) {
    // 18 characters are the most a row name keeps. At 19 the name is cut to 15 and three dots are
    // added, which comes to 18 again.
    EXPECT_EQ(segment_row_name(std::string(18, 'a')), std::string(18, 'a'));
    EXPECT_EQ(segment_row_name(std::string(19, 'a')), std::string(15, 'a') + "...");
    EXPECT_EQ(segment_row_name("\xC3\xA9" + std::string(17, 'a')), "\xC3\xA9" + std::string(17, 'a'));  // é counts once
    // The badge has a tighter limit: seven characters and three dots, ten in all.
    EXPECT_EQ(segment_track_badge("Wahoo Elemnt"), "Wahoo E...");
    // The pairs lie on both sides of each change of unit. 160 m is 524.9 ft, just short of a tenth
    // of a mile (528 ft), and 161 m is just past it and switches to miles.
    const std::tuple<float, bool, const char*> distances[] = {
        {999.9f, false, "999.9m"}, {1000, false, "1.0km"}, {160, true, "524.9ft"}, {161, true, "0.1mi"}};
    for (const auto& [m, imperial, text] : distances) EXPECT_EQ(segment_distance(m, imperial), text) << m;
    // Minutes are not carried into hours: 3661 = 61 * 60 + 1. The seconds are always padded to two
    // digits.
    EXPECT_EQ(segment_elapsed(3661), "61:01");
    EXPECT_EQ(segment_elapsed(247), "4:07");
}

TEST(SegmentsPanel, IconRule) {
    auto s = segment(1, "a");
    // Both ranks are first, so the crown has to win over the star. Each later step takes the
    // winner away and lets the next icon in the order show: star, trophy, climb.
    s.kom_rank = 1, s.pr_rank = 1;
    EXPECT_EQ(segment_icon(s), SegmentIcon::Crown);
    // A third place no longer earns the crown, so the personal record comes next.
    s.kom_rank = 3;
    EXPECT_EQ(segment_icon(s), SegmentIcon::Star);
    s.pr_rank.reset();
    EXPECT_EQ(segment_icon(s), SegmentIcon::Trophy);
    s.kom_rank.reset();
    s.climb_category = 2;
    EXPECT_EQ(segment_icon(s), SegmentIcon::Climb);
}

TEST(SegmentsPanel, CountsAndDisabledTrackRowStillToggles) {
    AppState s;
    s.strava.connection.kind = StravaConnectionKind::Connected;
    s.document.telemetry_source.strava_activity_id = 7;
    // Ids start at 100, so an id can't be mistaken for an index. The first three segments are
    // visible, which gives "3 of 12".
    for (int i = 0; i < 12; ++i) s.document.segments.push_back(segment(100 + i, "Climb " + std::to_string(i), i < 3));
    // The state has no tracks at all, so the id matches none and the row reads "Track disabled".
    s.document.segments[4].source_track_id = telemetry::TelemetryTrackId{};  // a track that is gone
    // The height leaves room for the twelve rows, so that the fifth one can be clicked without
    // scrolling.
    ViewHarness h(strava_segments_panel(s), {320, 4000});
    EXPECT_TRUE(h.exists("3 of 12 visible"));
    EXPECT_TRUE(h.exists("Connected"));
    EXPECT_TRUE(h.exists("Track disabled"));
    const auto clicked = h.click<Message>("Climb 4");
    const auto* m = clicked.empty() ? nullptr : get_if<Message::Segments>(&clicked.front());
    ASSERT_TRUE(m);
    const auto toggle = get_alt<SegmentMessage::ToggleSegment>(m->message);
    // The message names the segment twice, by index and by id (100 + 4). The toggle test at the
    // end shows why: the id tells whether the index still means the same segment.
    EXPECT_EQ(toggle.index, 4u);
    EXPECT_EQ(toggle.segment_id, 104);
}

TEST(SegmentsPanel, CachedAndEmptyStates) {
    AppState s;
    s.document.telemetry_source.strava_activity_id = 7;
    // Not connected and nothing stored, so the panel can only ask for a connection.
    ViewHarness prompt(strava_segments_panel(s));
    EXPECT_TRUE(prompt.exists("Connect to Strava to view segments for this activity"));
    s.strava.connection.kind = StravaConnectionKind::Connected;
    ViewHarness empty(strava_segments_panel(s));
    // Connected but with no segments, the heading goes too: the panel draws no empty section.
    EXPECT_FALSE(empty.exists("SEGMENTS"));
    s.strava.connection.kind = StravaConnectionKind::Disconnected;
    // Segments in the document while the connection is down are what makes the panel read
    // "Cached". The loading line is independent of that and shows beside it.
    s.document.segments = {segment(1, "A")};
    s.strava.loading = true;
    ViewHarness cached(strava_segments_panel(s));
    EXPECT_TRUE(cached.exists("Cached"));
    EXPECT_TRUE(cached.exists("Viewing cached segments from last sync"));
    EXPECT_TRUE(cached.exists("Loading segments..."));
    const auto all = cached.click<Message>("All");
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(get_alt<SegmentMessage::SetSegmentFilter>(get_if<Message::Segments>(&all.front())->message).filter,
              project::SegmentFilter::All);
}

TEST(SegmentsPanel, LoadingLineCountsTheSegmentBeingFetched) {
    using Progress = std::optional<std::pair<std::uint64_t, std::string>>;
    struct Case {
        Progress progress;
        std::uint64_t total;
        const char* label;
        std::optional<double> filled;
    };
    // Progress counts from 0. The label shows the segment in hand, so 2 reads "3/12", while the
    // bar shows the finished ones, 2/12. Names keep up to 15 characters; 16 become 12 and three
    // dots. The last literal is split because a hex escape takes in the hex digits after it, and
    // "a" is one.
    const Case cases[] = {
        {std::nullopt, 12, "Loading segments...", 0.0},
        {std::pair{2u, "Col"}, 12, "Col (3/12)", 2.0 / 12.0},
        {std::pair{11u, "Col"}, 12, "Col (12/12)", 11.0 / 12.0},
        {std::pair{0u, "Col"}, 0, "Col (1/1)", std::nullopt},  // total unknown: no bar
        {std::nullopt, 0, "Loading segments...", std::nullopt},
        {std::pair{0u, std::string(15, 'a')}, 3, "aaaaaaaaaaaaaaa (1/3)", 0.0},
        {std::pair{0u, std::string(16, 'a')}, 3, "aaaaaaaaaaaa... (1/3)", 0.0},
        {std::pair{0u, "\xC3\xA9" + std::string(14, 'a')}, 3,
         "\xC3\xA9"
         "aaaaaaaaaaaaaa (1/3)",
         0.0},  // é counts once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(segment_loading_label(c.progress, c.total), c.label);
        // The fraction is compared exactly. The expected values are written as divisions so that
        // they round to the same double, and an empty optional means no bar, unlike 0.0, which is
        // an empty bar.
        EXPECT_EQ(segment_loading_fraction(c.progress, c.total), c.filled);
    }
}

// The rows are sorted by time while the load counts in the order the service sent the efforts:
// the spinner follows the segment, not the row number.
TEST(SegmentsPanel, TheLoadingBlockShowsTheCountBarAndSpinnerOfTheFetchedSegment) {
    AppState s;
    s.strava.connection.kind = StravaConnectionKind::Connected;
    for (std::size_t i = 0; i < 4; ++i) {
        s.document.segments.push_back(segment(static_cast<std::int64_t>(i), "Climb " + std::to_string(i)));
        // Runs against the row order: Climb 0 to 3 get 3, 2, 1, 0. Progress 1 therefore belongs to
        // Climb 2, and a spinner placed by row number would land on Climb 1.
        s.document.segments.back().load_index = 3 - i;
    }
    s.strava.loading = true;
    s.strava.segment_total = 4;
    s.strava.segment_progress = std::pair{std::uint64_t{1}, std::string("Climb 2")};
    ViewHarness h(strava_segments_panel(s), {320, 2000});
    EXPECT_TRUE(h.exists("Climb 2 (2/4)"));
    const auto bar = h.rect("segment_load_bar");
    const auto fill = h.rect("segment_load_bar_fill");
    ASSERT_TRUE(bar && fill);
    // One segment of four is finished: 1/4 = 0.25. The ratio is used so that the bar's own width
    // does not matter.
    EXPECT_NEAR(fill->width / bar->width, 0.25, 0.01);
    EXPECT_NEAR(bar->height, 3.0, 0.01);
    const auto spinner = h.rect("segment_row_spinner");
    const auto row = h.rect("Climb 2");
    ASSERT_TRUE(spinner && row);
    // The middles are compared, as the spinner and the name text differ in height.
    EXPECT_NEAR(spinner->y + spinner->height / 2, row->y + row->height / 2, 2.0);

    s.strava.segment_total = 0;  // before the segments are counted: the label, no bar
    s.strava.segment_progress.reset();
    ViewHarness counting(strava_segments_panel(s), {320, 2000});
    EXPECT_TRUE(counting.exists("Loading segments..."));
    EXPECT_FALSE(counting.exists("segment_load_bar"));
    EXPECT_FALSE(counting.exists("segment_row_spinner"));
}

TEST(SegmentsPanel, ToggleDropsAClickBuiltForAnotherList) {
    AppState s;
    s.document.segments = {segment(1, "A", false), segment(2, "B", false)};
    // Goes through edit_document, as a real edit does, so that the undo history can be checked as
    // well as the flag.
    const auto toggle = [&](std::uint64_t index, std::optional<std::int64_t> id) {
        handlers::edit_document(s, [&](edits::DocumentEdit& edit) { edits::toggle_segment(edit, index, id); });
    };
    // Index 1 is within the list but holds segment 2, so the id is the only thing that can turn
    // this click down.
    toggle(1, 1);  // the row was built when segment 1 sat at index 1
    EXPECT_FALSE(s.document.segments[1].visible);
    // A dropped click must not leave an undo step that would change nothing.
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());
    toggle(1, 2);
    EXPECT_TRUE(s.document.segments[1].visible);
    // No id is given, so here the index alone has to stop the edit.
    toggle(9, std::nullopt);  // out of range: nothing, no undo step
    EXPECT_TRUE(s.document.segments[1].visible);
}

}  // namespace
}  // namespace corvanta::app::views
