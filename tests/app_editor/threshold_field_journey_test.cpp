// A whole-number field of the inspector, the 3D Digital speed gauge's "Full flame at", typed into
// as a user does: each edit is read as a positive whole number that fits 32 bits, anything else
// makes the setting automatic, and the field shows only what the setting holds.
#include <gtest/gtest.h>
#include <optional>

#include "gpu_layer_picture.h"
#include "journey_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The innermost row holding `label` and a field.
ui::Node* field_row(Driver& d, std::string_view label) {
    ui::Node* row = nullptr;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind != ui::Kind::Row) return true;
        bool labelled = false, field = false;
        ui::visit(n, [&](ui::Node& inner) {
            labelled |= inner.kind == ui::Kind::Text && inner.text.content == label;
            field |= inner.kind == ui::Kind::TextInput;
            return true;
        });
        if (labelled && field) row = &n;
        return true;
    });
    return row;
}

ui::Node* field_of(ui::Node* row) {
    ui::Node* field = nullptr;
    if (row)
        ui::visit(*row, [&](ui::Node& n) {
            if (n.kind == ui::Kind::TextInput) field = &n;
            return true;
        });
    return field;
}

using ThresholdFieldJourney = GpuLayerJourney;

TEST_F(ThresholdFieldJourney, TheFlamePeakFieldHoldsOnlyAPositiveWholeNumber) {
    opener->duration = 2;
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("threshold.mp4", 2), make_gpx("threshold.gpx", 60));
    const auto id = speed_gauge_in_look(d);
    ASSERT_FALSE(id == compositor::layout::ElementId{});
    ASSERT_TRUE(scroll_into_view(d, "Energy Flame"));
    ASSERT_TRUE(d.click("Energy Flame"));
    ASSERT_TRUE(scroll_into_view(d, "Full flame at"));

    struct Case {
        const char* typed;
        const char* shown;
        std::optional<std::uint32_t> stored;  // none: automatic
    };
    // Each case is typed over the whole text the one before left.
    const Case cases[] = {
        {"120", "120", 120},
        {"abc", "", std::nullopt},
        {"-5", "5", 5},  // a minus never holds, so the 5 alone is read
        {"0", "", std::nullopt},
        {"007", "7", 7},
        {"4294967295", "4294967295", 4294967295u},
        {"4294967296", "", std::nullopt},  // past 32 bits at the last digit: automatic
        {"1e9", "9", 9},
        {".5", "5", 5},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        ui::Node* field = field_of(field_row(d, "Full flame at"));
        ASSERT_TRUE(field);
        const auto chain = ui::locate(d.runtime().tree(), field->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        ASSERT_FALSE(chain.empty());
        ASSERT_TRUE(chain.back().clip.contains(chain.back().rect.center())) << "the field is out of view";
        const std::string path = field->path;
        d.click(chain.back().rect.center());
        d.key('a', ui::Modifiers{false, true, false, false});
        for (const char* k = c.typed; *k; ++k) d.type(std::string(1, *k));  // a key at a time
        if (!*c.typed) d.key(ui::keys::Backspace);
        const auto* st = d.runtime().widgets().find(path);
        ASSERT_TRUE(st);
        EXPECT_EQ(st->edit.buffer, c.shown);
        EXPECT_EQ(element_of(d.state(), id)->style.voxel_luxe_flame_peak_value, c.stored);
        d.key(ui::keys::Return);
        EXPECT_EQ(d.runtime().widgets().find(path)->edit.buffer, c.shown) << "Enter changed the field";
        EXPECT_EQ(element_of(d.state(), id)->style.voxel_luxe_flame_peak_value, c.stored);
    }
}

}  // namespace
}  // namespace corvanta::app
