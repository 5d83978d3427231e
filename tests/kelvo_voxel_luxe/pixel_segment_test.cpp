/*
 * Exercises the Pixel Segment panel from asset to renderable scene, using a synthetic eight-part
 * asset and a full glyph registry in place of real models. The tests follow the data:
 * build_part_registry turns the asset into a part registry, layout_panel combines it with the
 * glyphs and one input into placed parts and glyphs, and build_panel_scene turns that layout into
 * nodes, meshes and lights. The helpers supply a valid asset, registry and input, and a test
 * changes just the piece it is about. Glyphs are told apart by their numeric role, bars by
 * slot.bar (0 for YOU, 1 for PR).
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

#include "kelvo/pixel_segment/panel_scene.h"
#include "kelvo_voxel_luxe/synthetic_assets.h"

namespace kelvo::pixel_segment {
namespace {

using corvanta::testing::full_glyph_registry;
using corvanta::testing::SyntheticAsset;
using corvanta::testing::SyntheticPrimitive;

// The registry sorts primitives into zones by these material names and reports the zones in its
// errors, so {kBevel, kSide, kRim} reads back as [Bevel, Side, RimEmission]. Changing a string
// here changes which zone a part appears to have.
constexpr const char* kSide = "VoxelLuxe_Side_Navy";
constexpr const char* kFront = "VoxelLuxe_Front_GlossWhite";
constexpr const char* kBevel = "VoxelLuxe_Bevel_Ice";
constexpr const char* kRim = "VoxelLuxe_Rim_CyanEmission";
constexpr const char* kPanel = "Panel_Graphite_Transparent";

// Makes one primitive per material, in the order given, all with the same bounds. The order
// matters: it becomes the primitive index in mesh keys and ids, and it is what the zone contract
// is compared against.
std::vector<SyntheticPrimitive> prims(std::initializer_list<const char*> materials, MeshBounds b) {
    std::vector<SyntheticPrimitive> out;
    for (const char* m : materials) out.push_back({std::string(m), b});
    return out;
}

// The eight parts with their contract zones; the frame is 11 x 5.5 around the origin.
SyntheticAsset panel_asset(const char* frame_name = "PixelSegment_Frame") {
    // The frame goes in first, which is why its keys read mesh::0. Only the frame's name is a
    // parameter, so that a test can give it a numeric suffix and leave the other seven parts
    // exact.
    SyntheticAsset a;
    a.node(frame_name, prims({kSide, kBevel, kRim}, {{-5.5f, -2.75f, -0.1f}, {5.5f, 2.75f, 0.1f}}));
    a.node("PixelSegment_Panel", prims({kPanel}, {{-5.4f, -2.6f, -0.02f}, {5.4f, 2.6f, 0.02f}}));
    a.node("PixelSegment_BarTrough", prims({kSide, kBevel}, {{-3.9f, -0.32f, -0.03f}, {3.9f, 0.32f, 0.03f}}));
    a.node("PixelSegment_BarCell", prims({kSide, kBevel}, {{-0.25f, -0.25f, -0.02f}, {0.25f, 0.25f, 0.02f}}));
    // A fill is 0.11 wide and a cell 0.5, so the four columns a full cell holds take 0.44 and fit
    // inside it.
    a.node("PixelSegment_BarCellFill", prims({kSide, kFront}, {{-0.055f, -0.21f, -0.02f}, {0.055f, 0.21f, 0.02f}}));
    // The two markers mirror each other in y: this one reaches down to -0.2, the next one up to
    // 0.2.
    a.node("PixelSegment_MarkerDown", prims({kSide, kFront, kBevel}, {{-0.13f, -0.2f, -0.04f}, {0.13f, 0.13f, 0.04f}}));
    a.node("PixelSegment_MarkerUp", prims({kSide, kFront, kBevel}, {{-0.13f, -0.13f, -0.04f}, {0.13f, 0.2f, 0.04f}}));
    a.node("PixelSegment_SubPanel", prims({kSide, kBevel, kRim}, {{-1.85f, -0.47f, -0.04f}, {1.85f, 0.47f, 0.04f}}));
    return a;
}

// Dereferences the result without a check, so it relies on panel_asset() meeting the part
// contract. Keep the two in step when the contract changes.
PixelSegmentPartRegistry panel_registry() { return *build_part_registry(panel_asset().model()); }

TEST(PartRegistry, FindsTheEightPartsWithTheirZonesAndKeys) {
    auto r = build_part_registry(panel_asset("PixelSegment_Frame.001").model());
    // The streamed message is evaluated only when the assertion fails, so error() is not called on
    // a successful result. The same pattern is used throughout these tests.
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->size(), 8u);
    const auto& frame = r->at(PixelSegmentPart::Frame);
    // The canonical name and the name found in the asset are kept apart: a ".001" suffix is
    // accepted for matching but does not leak into node_name.
    EXPECT_EQ(frame.node_name, "PixelSegment_Frame");
    EXPECT_EQ(frame.matched_node_name, "PixelSegment_Frame.001");
    EXPECT_EQ(frame.mesh_keys[2], "pixel_segment_panel::mesh::0::primitive::2");
    EXPECT_EQ(part_name(PixelSegmentPart::BarCellFill), "BarCellFill");
}

TEST(PartRegistry, FailuresCarryTheirTexts) {
    struct Case {
        const char* what;
        // Edits a fresh valid asset into a broken one. Each case changes as little as possible, so
        // the expected text can only come from that edit.
        std::function<void(SyntheticAsset&)> change;
        const char* text;
    };
    // Zero bounds will do here, because these cases fail on names and materials rather than on
    // size. Some lambdas below capture it by reference, so it has to outlive the loop that calls
    // them.
    const MeshBounds b{};
    const Case cases[] = {
        {"duplicate", [](SyntheticAsset& a) { a.node("PixelSegment_Frame.002", prims({kSide}, {})); },
         "duplicate Pixel Segment part 'PixelSegment_Frame' from nodes 'PixelSegment_Frame' and 'PixelSegment_Frame.002'"},
        {"not a suffix",
         [](SyntheticAsset& a) { a.remove("PixelSegment_Frame").node("PixelSegment_Frame.1a", prims({kSide}, {})); },
         "missing required Pixel Segment part 'PixelSegment_Frame'"},
        {"other case", [](SyntheticAsset& a) { a.remove("PixelSegment_Frame").node("pixelsegment_frame", prims({kSide}, {})); },
         "missing required Pixel Segment part 'PixelSegment_Frame'"},
        {"zone order",
         [&](SyntheticAsset& a) {
             // All three required zones are present but the first two are swapped, which shows
             // that the contract compares order and not just membership.
             a.remove("PixelSegment_Frame").node("PixelSegment_Frame", prims({kBevel, kSide, kRim}, b));
         },
         "Pixel Segment part 'PixelSegment_Frame' material zones [Bevel, Side, RimEmission] do not match the authoring "
         "contract [Side, Bevel, RimEmission]"},
        {"panel twice",
         [&](SyntheticAsset& a) {
             // Repeating a permitted zone is an error too: the comparison covers the number of
             // primitives, not the set of zones.
             a.remove("PixelSegment_Panel").node("PixelSegment_Panel", prims({kPanel, kPanel}, b));
         },
         "Pixel Segment part 'PixelSegment_Panel' material zones [Panel, Panel] do not match the authoring contract "
         "[Panel]"},
        {"glyph material",
         [&](SyntheticAsset& a) { a.remove("PixelSegment_Panel").node("PixelSegment_Panel", prims({"VoxelLuxe_Inner"}, b)); },
         "Pixel Segment part 'PixelSegment_Panel' primitive 0 uses unknown material 'VoxelLuxe_Inner'"},
        {"first missing in part order",
         [](SyntheticAsset& a) { a.remove("PixelSegment_SubPanel").remove("PixelSegment_BarCell"); },
         "missing required Pixel Segment part 'PixelSegment_BarCell'"},
    };
    // The asset is rebuilt on each pass, so one case's removals cannot affect the next.
    for (const auto& c : cases) {
        auto asset = panel_asset();
        c.change(asset);
        auto r = build_part_registry(asset.model());
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().to_string(), c.text) << c.what;
    }
}

TEST(PanelText, NormalisesTitlesAndEscapesUnsupportedCharacters) {
    // Covers the separate steps of normalisation: trimming and collapsing spaces, including
    // non-ASCII ones; dropping '#'; folding accents; and expanding one letter into two, as in "ß"
    // to "SS" and "Æ" to "AE". In "# x" the '#' goes and the space it leaves in front goes as
    // well, giving "X".
    const std::pair<const char*, const char*> titles[] = {{"  Col du Galibier  ", "COL DU GALIBIER"},
                                                          {"Straße", "STRASSE"},
                                                          {"Alpe d'Huez #3", "ALPE D'HUEZ 3"},
                                                          {"Alpe d\u2019Huez", "ALPE D'HUEZ"},
                                                          {"Col du Télégraphe", "COL DU TELEGRAPHE"},
                                                          {"Øresund Æbeltoft Łódź", "ORESUND AEBELTOFT LODZ"},
                                                          {"Cañón Ça Va", "CANON CA VA"},
                                                          {"istanbul", "ISTANBUL"},
                                                          {"a\u00A0\u3000b", "A B"},
                                                          {"# x", "X"}};
    for (const auto& [in, out] : titles) EXPECT_EQ(normalize_text(in), out) << in;
    const std::pair<char32_t, const char*> literals[] = {{U'#', "'#'"},    {U'\n', "'\\n'"},  {U'\0', "'\\0'"},
                                                         {U'\'', "'\\''"}, {U'\\', "'\\\\'"}, {U'\x7f', "'\\u{7f}'"}};
    for (const auto& [c, text] : literals) EXPECT_EQ(char_literal(c), text);

    // Two different failures: '&' has no glyph kind even with a full registry, while '%' is
    // supported but its glyph has been erased from this copy, so the error names the missing glyph
    // instead of the character.
    auto reg = full_glyph_registry();
    EXPECT_EQ(glyph_for_char(reg, U'&').error().to_string(), "Pixel Segment text contains unsupported character '&'");
    reg.erase(voxel_luxe::VoxelLuxeGlyphKey::of(voxel_luxe::GlyphKind::PunctPercent));
    EXPECT_EQ(glyph_for_char(reg, U'%').error().to_string(),
              "Pixel Segment layout requires glyph 'VoxelLuxe_Punct_Percent' which the pack does not provide");
}

TEST(PanelText, RunsSpaceAndLowerThePoint) {
    const auto reg = full_glyph_registry();
    const PixelSegmentLayout L;
    auto run = layout_glyph_run(L.letter_spacing, L.space_width, reg, "VS PR", 0, 0, 0, 1.0f);
    ASSERT_TRUE(run);
    // Five characters give four glyphs: a space advances the pen without producing one. It still
    // uses up a character index, so "P", the third glyph, has char_index 3.
    ASSERT_EQ(run->size(), 4u);
    EXPECT_EQ((*run)[2].char_index, 3u);
    // V(1.0) + 0.22, S(1.0) + 0.22, the space 1.1 + 0.22, then P.
    EXPECT_NEAR((*run)[2].world_bounds.min[0], 3.76f, 1e-5);
    auto num = layout_glyph_run(L.letter_spacing, L.space_width, reg, "12.5", 0, 1, 0, 0.5f);
    ASSERT_TRUE(num);
    // The drop of the point scales with the text: 0.72 x 0.5 = 0.36, so from a baseline of 1 it
    // lands at 0.64, while the digits stay at 1.
    EXPECT_FLOAT_EQ((*num)[2].translation[1], 1 - 0.72f * 0.5f);
    EXPECT_FLOAT_EQ((*num)[0].translation[1], 1.0f);
    // The apostrophe is the point raised to cap height, between its letters.
    auto elided = layout_glyph_run(L.letter_spacing, L.space_width, reg, "D'H", 0, 1, 0, 0.5f);
    ASSERT_TRUE(elided);
    ASSERT_EQ(elided->size(), 3u);
    EXPECT_FLOAT_EQ((*elided)[1].translation[1], 1 + 0.72f * 0.5f);
    EXPECT_GT((*elided)[2].world_bounds.min[0], (*elided)[1].world_bounds.max[0]);
    // Elapsed text fitted: "-12:34:56.78" at 0.26 is wider than 3.55.
    auto width = measure_text(L, reg, "-12:34:56.78", 0.26f);
    ASSERT_TRUE(width);
    EXPECT_GT(*width, 3.55f);
    // Width grows in proportion to scale, so the fitted scale is the nominal 0.26 times 3.55 over
    // the measured width. Text that already fits keeps 0.26 and is not enlarged, as "1:02" shows.
    EXPECT_FLOAT_EQ(*fit_text_scale(L, reg, "-12:34:56.78"), 3.55f * 0.26f / *width);
    EXPECT_FLOAT_EQ(*fit_text_scale(L, reg, "1:02"), 0.26f);
}

// Builds a complete input in which only motion and progress vary. Passing pr switches on has_pr,
// pr_progress and delta_text together; leaving it out gives a panel with no record, with
// pr_progress at 0 and no delta.
PixelSegmentLayoutInput input(PixelSegmentMotion motion, float you = 0.5f, std::optional<float> pr = std::nullopt) {
    PixelSegmentLayoutInput in;
    in.has_pr = pr.has_value();
    in.pr_progress = pr.value_or(0);
    in.motion = motion;
    in.name = "Col du Galibier";
    in.distance_text = "1.2 / 4.8";
    in.percent_text = "25%";
    in.elapsed_text = "3:12";
    // The optional holds a string_view, which is fine for a literal because its storage lasts for
    // the whole program; a temporary string here would leave the view dangling.
    in.delta_text = pr ? std::optional<std::string_view>("-0:04") : std::nullopt;
    in.you_progress = you;
    return in;
}

// Counts the parts of one kind on one bar. The bar defaults to 0, so a count for the PR bar has to
// pass 1.
std::size_t count_slots(const PixelSegmentPanelLayout& l, PixelSegmentSlot::Kind kind, std::uint32_t bar = 0) {
    std::size_t n = 0;
    for (const auto& p : l.parts) n += p.slot.kind == kind && p.slot.bar == bar;
    return n;
}

TEST(PanelLayout, RevealLevelsBuildThePanelUp) {
    const auto reg = full_glyph_registry();
    const auto parts = panel_registry();
    const PixelSegmentLayout L;
    using MK = PixelSegmentMotion::Kind;
    // Motion reduces to a level from 0 to 70. Entering uses the frame number, capped at 70;
    // exiting runs back twice as fast, 70 - 2 x frame, so frame 1 gives 68 and frame 35 gives 0.
    EXPECT_EQ(reveal_level({MK::Steady, 0}), 70u);
    EXPECT_EQ(reveal_level({MK::Entering, 12}), 12u);
    EXPECT_EQ(reveal_level({MK::Entering, 200}), 70u);
    EXPECT_EQ(reveal_level({MK::Exiting, 1}), 68u);
    EXPECT_EQ(reveal_level({MK::Exiting, 35}), 0u);

    auto first = layout_panel(L, parts, reg, input({MK::Entering, 0}));
    ASSERT_TRUE(first) << first.error().to_string();
    // At level 0 only two parts are up and no text, with the first part starting as a small sliver
    // and not at zero scale.
    ASSERT_EQ(first->parts.size(), 2u);
    EXPECT_TRUE(first->glyphs.empty());
    EXPECT_EQ(first->parts[0].scale, (Vec3{0.02f, 0.035f, 1}));
    auto full = layout_panel(L, parts, reg, input({MK::Steady, 0}));
    ASSERT_TRUE(full);
    // Hidden parts and glyphs still frame the panel; only the title's glyphs differ.
    EXPECT_EQ(first->bounds.min[0], full->bounds.min[0]);
    EXPECT_EQ(first->bounds.min[1], full->bounds.min[1]);

    // Level 29 catches the YOU bar partly open. Of cells 0 to 13 just the middle pair, 6 and 7, is
    // there, so the bar opens from its centre outwards; by level 40 all 14 are present.
    auto cells = layout_panel(L, parts, reg, input({MK::Entering, 29}));
    ASSERT_TRUE(cells);
    std::vector<std::uint64_t> shown;
    for (const auto& p : cells->parts)
        if (p.slot.kind == PixelSegmentSlot::Kind::BarCell && p.slot.bar == 0) shown.push_back(p.slot.cell);
    EXPECT_EQ(shown, (std::vector<std::uint64_t>{6, 7}));
    auto forty = layout_panel(L, parts, reg, input({MK::Entering, 40}));
    EXPECT_EQ(count_slots(*forty, PixelSegmentSlot::Kind::BarCell), 14u);

    // Exiting frame 1: no title, and of "VS PR" only the "V".
    auto leaving = layout_panel(L, parts, reg, input({MK::Exiting, 1}));
    ASSERT_TRUE(leaving);
    // Role 2 is the title and role 10 is "VS PR". Exit frame 1 is level 68, so what is revealed
    // last while entering is the first to go, letter by letter.
    std::size_t title = 0, vs_pr = 0;
    for (const auto& g : leaving->glyphs) {
        title += g.role == 2;
        vs_pr += g.role == 10;
    }
    EXPECT_EQ(title, 0u);
    EXPECT_EQ(vs_pr, 1u);

    // Markers drop in, sub-panels pop.
    auto l52 = layout_panel(L, parts, reg, input({MK::Entering, 52}));
    // Level 52 falls in the middle of both moves: the marker is still 0.45 above its resting
    // height, and the left sub-panel is at 1.08, past its final size.
    for (const auto& p : l52->parts) {
        if (p.slot.kind == PixelSegmentSlot::Kind::Marker) {
            EXPECT_FLOAT_EQ(p.translation[1], L.you_marker_y + 0.45f);
        }
        if (p.slot.kind == PixelSegmentSlot::Kind::SubPanelLeft) {
            EXPECT_FLOAT_EQ(p.scale[0], 1.08f);
        }
    }
}

TEST(PanelLayout, BarsFillByColumnsAndMarkersFollowProgress) {
    const auto reg = full_glyph_registry();
    const auto parts = panel_registry();
    const PixelSegmentLayout L;
    auto half = layout_panel(L, parts, reg, input({}, 0.5f));
    ASSERT_TRUE(half);
    // A bar has 14 cells of 4 columns, 56 in all, so progress 0.5 fills 28. Those are exactly
    // cells 0 to 6, which the loop below checks.
    EXPECT_EQ(count_slots(*half, PixelSegmentSlot::Kind::BarCellFill, 0), 28u);
    for (const auto& p : half->parts)
        if (p.slot.kind == PixelSegmentSlot::Kind::BarCellFill) {
            EXPECT_LE(p.slot.cell, 6u);
        }
    // No PR: trough and empty cells, no PR marker, no marker label; "PR" and "VS PR" still there.
    EXPECT_EQ(count_slots(*half, PixelSegmentSlot::Kind::BarCell, 1), 14u);
    EXPECT_EQ(count_slots(*half, PixelSegmentSlot::Kind::BarCellFill, 1), 0u);
    EXPECT_EQ(count_slots(*half, PixelSegmentSlot::Kind::Marker, 1), 0u);
    // Role 6 is the label by the PR marker and role 1 the bar's own "PR", which gives two glyphs.
    std::size_t marker_label = 0, bar_label = 0;
    for (const auto& g : half->glyphs) {
        marker_label += g.role == 6;
        bar_label += g.role == 1;
    }
    EXPECT_EQ(marker_label, 0u);
    EXPECT_EQ(bar_label, 2u);
    for (const auto& p : half->parts)
        if (p.slot.kind == PixelSegmentSlot::Kind::Marker) {
            EXPECT_FLOAT_EQ(p.translation[0], L.bar_center_x);
        }

    // Progress is clamped to 0 to 1 on both bars: 1.7 fills all 56 columns, and -0.2 fills none
    // and puts the PR marker at the bar's left end.
    auto over = layout_panel(L, parts, reg, input({}, 1.7f, -0.2f));
    ASSERT_TRUE(over);
    EXPECT_EQ(count_slots(*over, PixelSegmentSlot::Kind::BarCellFill, 0), 56u);
    EXPECT_EQ(count_slots(*over, PixelSegmentSlot::Kind::BarCellFill, 1), 0u);
    for (const auto& p : over->parts)
        if (p.slot.kind == PixelSegmentSlot::Kind::Marker && p.slot.bar == 1) {
            EXPECT_FLOAT_EQ(p.translation[0], L.bar_center_x - L.bar_width / 2);
        }

    auto bad = input({});
    bad.percent_text = "25&";
    EXPECT_EQ(layout_panel(L, parts, reg, bad).error().to_string(), "Pixel Segment text contains unsupported character '&'");
    // Copies the registry, so the erase leaves the shared one whole. A missing part is reported as
    // an error, not skipped.
    auto no_fill = parts;
    no_fill.erase(PixelSegmentPart::BarCellFill);
    EXPECT_EQ(layout_panel(L, no_fill, reg, input({})).error().to_string(),
              "Pixel Segment layout requires part 'PixelSegment_BarCellFill' which the registry does not provide");
}

// The words the panel names are the words its glyphs spell: every glyph's role is of one word, and
// each word has a glyph for each of its letters, with a PR and without.
TEST(PanelLayout, ItsWordsAreTheWordsItsGlyphsSpell) {
    const auto reg = full_glyph_registry();
    const auto parts = panel_registry();
    for (const std::optional<float> pr : {std::optional<float>{}, std::optional<float>{0.25f}}) {
        auto in = input({}, 0.5f, pr);
        in.name = "Col d'Izoard";
        const auto words = panel_words(in);
        const auto layout = layout_panel(PixelSegmentLayout{}, parts, reg, in);
        ASSERT_TRUE(layout) << layout.error().to_string();
        // Both maps are keyed by role, so comparing them catches a role that only one side has as
        // well as a wrong count. "COL D'IZOARD" counts 11: the apostrophe has a glyph, the space
        // has none.
        std::map<std::uint8_t, std::size_t> letters, glyphs;
        for (const auto& w : words) {
            // Checked before the assignment below, which would otherwise overwrite the first word
            // of a repeated role and hide it.
            EXPECT_EQ(letters.count(w.role), 0u) << "two words of role " << int(w.role);
            letters[w.role] = std::size_t(std::count_if(w.text.begin(), w.text.end(), [](char c) { return c != ' '; }));
        }
        for (const auto& g : layout->glyphs) ++glyphs[g.role];
        EXPECT_EQ(glyphs, letters) << (pr ? "with a PR" : "without a PR");
        EXPECT_EQ(words.front().text, "COL D'IZOARD");
    }
}

TEST(PanelLayout, MarqueeEntersAtTheRightEdge) {
    const auto reg = full_glyph_registry();
    const auto parts = panel_registry();
    const PixelSegmentLayout L;
    auto in = input({});
    in.name = "Alpe d'Huez from Bourg d'Oisans";
    std::size_t titles[3] = {};
    for (int step : {0, 40, 1000}) {
        // Dividing by 12.0 keeps the fraction: step 40 is about 3.33 seconds, where integer
        // division would give 3.
        in.marquee_seconds = step / 12.0;
        auto l = layout_panel(L, parts, reg, in);
        ASSERT_TRUE(l);
        for (const auto& g : l->glyphs)
            if (g.role == 2) {
                // A title glyph has to lie wholly inside the window, so one that would cross an
                // edge is left out and not cut.
                EXPECT_GE(g.world_bounds.min[0], L.title_left);
                EXPECT_LE(g.world_bounds.max[0], L.title_right);
                ++titles[step == 0 ? 0 : step == 40 ? 1 : 2];
            }
    }
    // At time 0 the long title is still entirely beyond the right edge, so it shows no glyphs; by
    // step 40 some have come in.
    EXPECT_EQ(titles[0], 0u);
    EXPECT_GT(titles[1], 0u);
    // A title that fits does not scroll. The marquee time is still that of the last loop step, yet
    // the first letter sits at title_left.
    in.name = "Col";
    auto short_title = layout_panel(L, parts, reg, in);
    ASSERT_TRUE(short_title);
    for (const auto& g : short_title->glyphs)
        if (g.role == 2 && g.char_index == 0) {
            EXPECT_FLOAT_EQ(g.world_bounds.min[0], L.title_left);
        }
}

TEST(PanelScene, NodesMaterialsAndFit) {
    const auto reg = full_glyph_registry();
    const auto parts = panel_registry();
    MeshBounds b{{-5.5f, -2.75f, 0}, {5.5f, 2.75f, 0}};
    EXPECT_NEAR(panel_fit_scale(b, 16.0f / 9.0f), 0.3006f, 1e-4);
    // Aspect ratios below 0.25 are treated as 0.25, so a very narrow view cannot shrink the panel
    // towards nothing.
    EXPECT_FLOAT_EQ(panel_fit_scale(b, 0.1f), panel_fit_scale(b, 0.25f));

    auto layout = layout_panel(PixelSegmentLayout{}, parts, reg, input({}, 0.5f, 0.25f));
    ASSERT_TRUE(layout);
    PixelSegmentColors colors;
    auto s = build_panel_scene(*layout, parts, 16.0f / 9.0f, colors);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->id, "pixel_segment_panel_scene");
    EXPECT_EQ(s->lights.size(), 4u);
    EXPECT_EQ(s->lights.back().id, "pixel_rim");
    auto find_node = [&](std::string_view id) {
        return std::find_if(s->nodes.begin(), s->nodes.end(), [&](const auto& n) { return n.id == id; }) != s->nodes.end();
    };
    // Looks through s by reference, so after s is rebuilt it searches the new scene. The pointer
    // it returns belongs to the scene it was found in.
    auto find_mesh = [&](std::string_view id) -> const scene::SceneMesh* {
        for (const auto& m : s->meshes)
            if (m.id == id) return &m;
        return nullptr;
    };
    // Part ids carry the index in layout->parts, followed by the part name, so they depend on the
    // order in which the layout emits parts.
    EXPECT_TRUE(find_node("part_0_Frame"));
    EXPECT_TRUE(find_node("part_3_BarCell"));
    EXPECT_TRUE(s->validate()) << s->validate().error().to_string();
    // The title comes first; with readouts "1" and "50%" the "Y" of "YOU" is the fifth glyph after it.
    auto in = input({}, 0.5f, 0.25f);
    // An empty title adds no glyphs, so the readouts take text indices 0 to 3 ("1", "5", "0", "%")
    // and "Y" gets 4.
    in.name = "";
    in.distance_text = "1";
    in.percent_text = "50%";
    auto short_layout = layout_panel(PixelSegmentLayout{}, parts, reg, in);
    ASSERT_TRUE(short_layout);
    auto short_scene = build_panel_scene(*short_layout, parts, 16.0f / 9.0f, colors);
    ASSERT_TRUE(short_scene);
    EXPECT_TRUE(
        std::any_of(short_scene->nodes.begin(), short_scene->nodes.end(), [](const auto& n) { return n.id == "text_4_UpperY"; }));

    // Fill columns: YOU orange, PR pale blue-white by default; slot 0 paints the YOU parts.
    const scene::SceneMesh *you_fill = nullptr, *pr_fill = nullptr;
    for (std::size_t k = 0; k < layout->parts.size(); ++k) {
        const auto& p = layout->parts[k];
        if (p.slot.kind != PixelSegmentSlot::Kind::BarCellFill) continue;
        // Primitive 1 of a fill is its front face, since the asset lists kSide before kFront. Each
        // pass overwrites the pointer, leaving the last fill of each bar.
        const auto* m = find_mesh("part_" + std::to_string(k) + "_BarCellFill_primitive_1");
        (p.slot.bar == 0 ? you_fill : pr_fill) = m;
    }
    ASSERT_TRUE(you_fill && pr_fill);
    EXPECT_EQ(you_fill->material->base_color[0], 0.63f);
    EXPECT_EQ(pr_fill->material->base_color[0], 0.82f);
    colors.slots[0] = Rgb{1, 0, 0};
    // Replaces the scene that you_fill and pr_fill point into, so neither may be used from here
    // on. The layout is reused, since colours matter only when the scene is built.
    s = build_panel_scene(*layout, parts, 16.0f / 9.0f, colors);
    for (std::size_t k = 0; k < layout->parts.size(); ++k) {
        const auto& p = layout->parts[k];
        if (p.slot.kind == PixelSegmentSlot::Kind::Marker && p.slot.bar == 0) {
            const auto* m = find_mesh("part_" + std::to_string(k) + "_MarkerDown_primitive_1");
            ASSERT_TRUE(m);
            EXPECT_EQ(m->material->base_color, (scene::Vec4{1, 0, 0, 1}));
            // The slot colour goes to the base colour unchanged and to the emission at half
            // strength.
            EXPECT_EQ(m->material->emissive, (Vec3{0.5f, 0, 0}));
        }
    }
}

}  // namespace
}  // namespace kelvo::pixel_segment
