// Overlay layouts and Kelvo layouts read from their value trees and written in the project's
// pretty form: 200 overlay elements with every style setting (goal 10 ms each way) and a Kelvo
// layout of 500 nodes (goal 5 ms each way). One core.
#include <benchmark/benchmark.h>
#include <string>

#include "compositor/overlay_records/layout_records.h"
#include "core/json/json.h"
#include "kelvo/layout/layout_spec.h"

namespace {

using namespace corvanta;

// Every InstanceStyle setting given.
constexpr const char* kFullStyle =
    R"({"speed_unit":"knots","rider_board_columns":["Power","Speed"],"rider_board_unit_system":"Imperial",")"
    R"(rider_board_decimals":2,"stat_card_columns":[],"stat_card_unit_system":"Metric","stat_card_decimals")"
    R"(:0,"speedometer_style":"apex_chronograph","angular_side_gauge":{"handedness":"left","variant":"reduc)"
    R"(ed_rail"},"voxel_luxe_readability":"strong","voxel_luxe_reflection":"off","voxel_luxe_number_color":)"
    R"("#010101","voxel_luxe_label_color":"#020202","voxel_luxe_side_color":"#030303","voxel_luxe_rim_color)"
    R"(":"#040404","voxel_luxe_elevation_label_color":"#050505","voxel_luxe_flame_enabled":true,"voxel_luxe)"
    R"(_flame_peak_value":4294967295,"voxel_luxe_flame_color":"#060606","voxel_luxe_wind_enabled":false,"vo)"
    R"(xel_luxe_wind_peak_value":40,"voxel_luxe_wind_color":"#070707","voxel_luxe_stars_enabled":true,"voxe)"
    R"(l_luxe_stars_min_value":1,"voxel_luxe_stars_peak_value":2,"voxel_luxe_stars_color":"#080808","voxel_)"
    R"(luxe_pixel_animations":"arcade","voxel_luxe_pixel_fire_enabled":true,"voxel_luxe_pixel_fire_min_valu)"
    R"(e":3,"voxel_luxe_pixel_fire_peak_value":4,"voxel_luxe_pixel_fire_color":"#090909","voxel_luxe_pixel_)"
    R"(font":"zuvodori","voxel_luxe_inner_color":"#0A0A0A","segment_panel_animations":false,"three_digital_)"
    R"(splits_show_panel":true,"three_digital_splits_panel_color":"#0B0B0B","three_digital_splits_panel_opa)"
    R"(city":0.75,"three_digital_splits_title_color":"#0C0C0C","three_digital_splits_row_label_color":"#0D0)"
    R"(D0D","three_digital_splits_row_time_color":"#0E0E0E","three_digital_splits_divider_color":"#0F0F0F",)"
    R"("three_digital_splits_active_row_color":"#101010","accent_color":"#111111","gradient_accent_color":")"
    R"(#121212","cyberpunk_palette":"heat","theme_bg_visible":false,"show_decimal":true,"show_dual_units":t)"
    R"(rue,"minimal_text":{"show_label":false},"power_display_average_window":"Seconds30","power_display_av)"
    R"(erage_scope":"ExportLength","heart_rate_display_average_window":"Seconds3","heart_rate_display_avera)"
    R"(ge_scope":"FullRide","power_gauge_max":1200,"normalized_power_gauge_max":65535,"speed_gauge_max_mps")"
    R"(:0.1,"avg_speed_show_bar":false,"avg_speed_show_delta":true,"average_speed_scope":"WholeRide","avera)"
    R"(ge_power_scope":"ExportedRange","average_power_include_zeros":false,"normalized_power_scope":"WholeR)"
    R"(ide","normalized_power_include_zeros":true,"show_np_average":false,"tss_scope":"WholeRide","show_if_)"
    R"(bar":false,"kilojoules_scope":"WholeRide","variability_index_scope":"WholeRide","elevation_graph_sty)"
    R"(le":"anime","elevation_scale":1.25,"elevation_view_range":"window5km","elevation_trim_to_clip":true,)"
    R"("power_graph_style":"editorial","show_power_graph_watts":false,"power_graph_watts_position":"top_lef)"
    R"(t","show_power_graph_zone":false,"hr_graph_style":"minimal","show_hr_graph_bpm":false,"hr_graph_bpm_)"
    R"(position":"top_left","show_hr_graph_zone":false,"g_force_style":"cyberpunk","g_force_max_g":2.5,"lea)"
    R"(n_angle_show_max":true,"lean_angle_style":"cyberpunk","lap_times_max_rows":12,"lap_times_show_curren)"
    R"(t_row_highlight":true,"motorsport_panel_style":"outline","sector_reference":"last","show_sector_delt)"
    R"(a":true,"sector_lap_complete_hold_secs":3.0,"minimap_style":"cyberpunk","minimap_rotation":-90.0,"mi)"
    R"(nimap_trim_to_clip":false,"minimap_dot_color":"#131313","minimap_dot_scale":1.5,"minimap_show_trail")"
    R"(:false,"minimap_base_color":"#141414","minimap_progress_color":"#151515","minimap_route_width":"x_th)"
    R"(ick","tilemap_style":"Dark","tilemap_zoom_offset":-128,"tilemap_marker_scale":0.5,"tilemap_opacity":)"
    R"(0.8,"tilemap_show_track":true,"use_24h_clock":false,"distance_show_remaining":false,"distance_unit_s)"
    R"(ystem":"Imperial","duration_show_remaining":true,"duration_show_millis":true,"speed_graph_line_color)"
    R"(":"#161616","speed_graph_dot_color":"#171717","speed_graph_line_width":"thin","telemetry_track_id":")"
    R"(67e55044-10b1-426f-9247-bb680e5fe0c8"})";

// Joins the document from hand-written JSON pieces, so braces and commas must balance across them:
// the array and object opened in the first piece are closed by the return. The elements differ
// only in their x position, and each repeats kFullStyle, so the style settings make up most of the
// text.
std::string overlay_layout_text() {
    std::string t = R"({"name":"Bench","description":"","author":"","version":"1","elements":[)";
    for (int i = 0; i < 200; ++i) {
        // The comma goes before each element but the first, since JSON allows none after the last.
        if (i) t += ',';
        // i % 10 is a single digit placed after "0.", so x runs from 0.0 to 0.9 and starts over:
        // element 37 gets 0.7. kFullStyle brings its own braces, and the last "}" closes the
        // element around it.
        t += R"({"overlay_type":"speed_gauge","visible":true,"locked":false,"position":{"x":0.)" + std::to_string(i % 10) +
             R"(,"y":0.2},"anchor":"bottom_right","size":{"width":0.3},"opacity":1,"style":)" + kFullStyle + "}";
    }
    return t + "]}";
}

// Cycles through five kinds of node, so 500 nodes hold 100 of each and no single kind decides the
// time. Each id is built from the loop index and is therefore unique in the layout.
std::string kelvo_layout_text() {
    // Each entry is a run of members without the enclosing braces, because the loop puts the id in
    // front and closes the object itself. An entry with a comma at either end would break the
    // JSON, and the divisor in i % 5 has to change with the number of entries.
    static constexpr const char* kNodes[] = {
        R"("type":"stack","gap":4)",
        R"("type":"canvas","frame":{"bounds":{"type":"rect","x":1,"y":2,"width":3,"height":4}})",
        R"("type":"image","asset":"a","z_index":2)",
        R"("type":"gauge","gauge":{"rings":[{}]})",
        R"("type":"grid","columns":2,"rows":2,"gap":[1,1])",
    };
    std::string t = R"({"tokens":{"accent":"#ff0000","pad":[1,2]},"nodes":[)";
    for (int i = 0; i < 500; ++i) {
        if (i) t += ',';
        // Node 7 takes entry 7 % 5 = 2 and becomes
        // {"id":"n7","type":"image","asset":"a","z_index":2}. The escaped quote ends the id string
        // before the comma.
        t += R"({"id":"n)" + std::to_string(i) + "\"," + kNodes[i % 5] + "}";
    }
    return t + "]}";
}

// Times the step from value tree to typed record T alone. The text is parsed once before the loop,
// so the parser's cost stays out of the figure, and every iteration reads the same unchanged tree.
template <typename T>
void read_bench(benchmark::State& state, const std::string& text) {
    const json::Value tree = json::parse(text).value();
    for (auto _ : state) {
        // r lives for one iteration, so freeing the record it holds is part of the measured time
        // as well as building it.
        auto r = json::read_tree<T>(tree);
        if (!r) {
            // A failed read would stop early and report a flatteringly short time, so the
            // benchmark is marked as failed instead. SkipWithError does not leave the loop body by
            // itself, hence the break.
            state.SkipWithError(r.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}

// The opposite direction of read_bench: the record is made once outside the timing, then written
// out again and again. It relies on the same text being readable as T, so a layout that read_bench
// rejects cannot be measured here either.
template <typename T>
void write_bench(benchmark::State& state, const std::string& text) {
    const T record = json::read_tree<T>(json::parse(text).value()).value();
    for (auto _ : state) {
        // A new Writer for each iteration keeps the output from piling up across iterations, and
        // its setup counts towards the time.
        json::Writer w;
        json::Codec<T>::write(w, record);
        // Taking the finished text out of the writer is timed too, and DoNotOptimize then keeps
        // the compiler from dropping the work as unused.
        auto out = w.take();
        benchmark::DoNotOptimize(out);
    }
}

// The text is built while the arguments are evaluated, before the timed loop starts. The 200 here
// and the 500 in the Kelvo names repeat the loop bounds of the two text builders, so they have to
// be changed together.
void BM_OverlayLayout200Read(benchmark::State& s) { read_bench<compositor::layout::OverlayLayout>(s, overlay_layout_text()); }
void BM_OverlayLayout200Write(benchmark::State& s) { write_bench<compositor::layout::OverlayLayout>(s, overlay_layout_text()); }
void BM_KelvoLayout500Read(benchmark::State& s) { read_bench<kelvo::layout::KelvoLayoutSpec>(s, kelvo_layout_text()); }
void BM_KelvoLayout500Write(benchmark::State& s) { write_bench<kelvo::layout::KelvoLayoutSpec>(s, kelvo_layout_text()); }
// Reported in milliseconds, the unit of the goals, so the printed figures can be held against them
// directly.
BENCHMARK(BM_OverlayLayout200Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayLayout200Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KelvoLayout500Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KelvoLayout500Write)->Unit(benchmark::kMillisecond);

}  // namespace
