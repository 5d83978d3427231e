// Overlay themes and style synchronisation: three tables that move the layout-wide style bytes
// together. The tables disagree on rows 7 to 10 on purpose; each is kept as it is.
#include <cstdint>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::compositor::overlay {

namespace {
using segment_overlay::ThemeType;

// These fill the last column of the three tables below. RetroPixel is absent from them, so no
// overlay theme or synchronised look ever selects it.
constexpr ThemeType M = ThemeType::Modern;
constexpr ThemeType G = ThemeType::Gradient;
constexpr ThemeType L = ThemeType::LED;
constexpr ThemeType C = ThemeType::Cyberpunk;
constexpr ThemeType N = ThemeType::Minimal;

// Rows are filled by position, and the leading columns differ between the row types: speedometer
// comes first here, metric first in SyncRow. Swapped numbers would still compile. Row 7 here reads
// as speedometer 7, metric group 0, elevation graph 6.
struct ThemeRow {
    std::uint8_t speedometer, metric, splits, elevation_graph, power_graph, hr_graph, minimap, compass;
    ThemeType segment;
};
// Indexed by the overlay theme (a MetricStyle number).
constexpr ThemeRow kThemeRows[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, M}, {1, 1, 1, 1, 1, 1, 1, 1, G}, {2, 2, 2, 2, 2, 2, 2, 2, L},   {3, 3, 3, 3, 3, 3, 3, 3, C},
    {4, 4, 4, 4, 4, 4, 4, 0, N}, {5, 5, 4, 4, 5, 4, 4, 0, N}, {6, 6, 4, 5, 4, 4, 4, 0, N},   {7, 0, 0, 6, 0, 0, 0, 0, M},
    {8, 0, 0, 7, 0, 0, 0, 0, M}, {9, 9, 4, 8, 0, 0, 0, 0, M}, {10, 10, 4, 9, 0, 0, 0, 0, M},
};

// Has no heart-rate graph or compass column, so picking a metric look leaves those two alone. Row
// 7 gives metric 7 and splits 4, where overlay theme 7 gives 0 for both.
struct SyncRow {
    std::uint8_t metric, speedometer, splits, elevation_graph, power_graph, minimap;
    ThemeType segment;
};
// set_metric_style with synchronised styles, indexed by the chosen look.
constexpr SyncRow kMetricSyncRows[] = {
    {0, 0, 0, 0, 0, 0, M}, {1, 1, 1, 1, 1, 1, G}, {2, 2, 2, 2, 2, 2, L},   {3, 3, 3, 3, 3, 3, C},
    {4, 4, 4, 4, 4, 4, N}, {5, 5, 4, 4, 5, 4, N}, {6, 6, 4, 5, 4, 4, N},   {7, 7, 4, 6, 4, 4, M},
    {8, 8, 4, 7, 4, 4, M}, {9, 9, 4, 8, 4, 4, M}, {10, 10, 4, 9, 4, 4, M},
};

// The speedometer is the index here and not a column: it leads, and the other looks follow it.
struct SpeedometerSyncRow {
    std::uint8_t metric, splits, elevation_graph, power_graph, minimap;
    ThemeType segment;
};
// set_sync_styles(true), indexed by the current speedometer style.
constexpr SpeedometerSyncRow kSpeedometerSyncRows[] = {
    {0, 0, 0, 0, 0, M}, {1, 1, 1, 1, 1, G}, {2, 2, 2, 2, 2, L}, {3, 3, 3, 3, 3, C}, {4, 4, 4, 4, 4, N},  {5, 4, 4, 5, 4, N},
    {6, 4, 5, 4, 4, N}, {0, 0, 6, 0, 0, M}, {0, 0, 7, 0, 0, M}, {9, 4, 8, 0, 4, M}, {10, 4, 9, 0, 4, M},
};

// The cast checks nothing; its callers pass table entries or a number already compared with a
// table's size.
template <typename T>
T as(std::uint8_t n) {
    return static_cast<T>(n);
}

// The looks every table moves together: the metric group, splits, both graphs, the minimap and
// the segment overlay's theme.
template <typename Row>
void set_row_looks(style::OverlayStyles& styles, segment_overlay::SegmentOverlayTheme* segment_theme, const Row& r) {
    // Works for any row type that has these member names. Speedometer, heart-rate graph and
    // compass are not in every table, so callers that have them set them separately.
    set_metric_group(styles, as<style::MetricStyle>(r.metric));
    styles.splits_style = as<style::SplitsStyle>(r.splits);
    styles.elevation_graph_style = as<style::ElevationGraphStyle>(r.elevation_graph);
    styles.power_graph_style = as<style::PowerGraphStyle>(r.power_graph);
    styles.minimap_style = as<style::MiniMapStyle>(r.minimap);
    // The whole theme is replaced, so earlier edits inside it, such as the result hold time, the
    // ghost bar or a celebration, are overwritten by the preset.
    if (segment_theme) *segment_theme = segment_theme_preset(r.segment);
}
}  // namespace

void apply_overlay_theme(layout::OverlaySettings& settings, segment_overlay::SegmentOverlayTheme* segment_theme,
                         std::uint8_t theme) {
    auto& styles = settings.styles;
    styles.sync_metric_styles = true;
    // Synchronisation is already on at this point, even for an unknown number: theme 11 changes
    // that flag and nothing else.
    if (theme >= std::size(kThemeRows)) return;
    const ThemeRow& r = kThemeRows[theme];
    styles.speedometer_style = as<style::SpeedometerStyle>(r.speedometer);
    set_row_looks(styles, segment_theme, r);
    styles.hr_graph_style = as<style::HrGraphStyle>(r.hr_graph);
    styles.compass_style = as<style::CompassStyle>(r.compass);
    remove_first_segment_theme_overrides(settings.layout);
}

void set_metric_style(style::OverlayStyles& styles, segment_overlay::SegmentOverlayTheme* segment_theme, OverlayType kind,
                      std::uint8_t s) {
    // Without synchronisation only the field of the kind changes. Splits accepts any number, since
    // metric_as_splits turns high ones into Minimal, while other kinds ignore a look above 10.
    if (!styles.sync_metric_styles) {
        if (kind == OverlayType::Splits) {
            styles.splits_style = metric_as_splits(s);
        } else if (const auto field = metric_field_of(kind); field && s < std::size(kMetricSyncRows)) {
            styles.*(*field) = as<style::MetricStyle>(s);
        }
    } else if (s < std::size(kMetricSyncRows)) {
        // The kind plays no part once styles are synchronised: look 5 chosen on any element sets
        // metric 5, speedometer 5, splits 4 and power graph 5 for the whole layout.
        const SyncRow& r = kMetricSyncRows[s];
        set_row_looks(styles, segment_theme, r);
        styles.speedometer_style = as<style::SpeedometerStyle>(r.speedometer);
    }
}

void set_sync_styles(layout::OverlaySettings& settings, segment_overlay::SegmentOverlayTheme* segment_theme, bool on) {
    auto& styles = settings.styles;
    styles.sync_metric_styles = on;
    // Switching off only clears the flag; the looks stay as the last synchronisation left them.
    if (!on) return;
    const auto s = static_cast<std::size_t>(styles.speedometer_style);
    if (s < std::size(kSpeedometerSyncRows)) {
        const SpeedometerSyncRow& r = kSpeedometerSyncRows[s];
        set_row_looks(styles, segment_theme, r);
    }
    // Runs even when the speedometer style has no row, so the first segment elements drop their
    // own themes whenever synchronisation is switched on.
    remove_first_segment_theme_overrides(settings.layout);
}

// ---- the canvas's own setters --------------------------------------------------------------

void OverlayCanvas::apply_overlay_theme(std::uint8_t theme) {
    // The canvas is passed as its own settings. Without a segment state the theme pointer is null
    // and the segment part is skipped.
    overlay::apply_overlay_theme(*this, segment_state ? &segment_state->theme : nullptr, theme);
    // The same bound as the table lookup, so an unknown theme leaves the compass animation's last
    // update time in place.
    if (theme < std::size(kThemeRows)) compass_animation.last_update.reset();
    caches.clear_all();
}

void OverlayCanvas::set_metric_style(OverlayType kind, std::uint8_t s) {
    overlay::set_metric_style(styles, segment_state ? &segment_state->theme : nullptr, kind, s);
    caches.clear_all();
}

void OverlayCanvas::set_sync_styles(bool on) {
    overlay::set_sync_styles(*this, segment_state ? &segment_state->theme : nullptr, on);
    caches.clear_all();
}

}  // namespace corvanta::compositor::overlay
