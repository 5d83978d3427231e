/*
 * Holds the wording and order of the three guided tours as plain data. Each public function builds
 * its list from two small helpers, one for steps in the middle of the window and one for steps
 * tied to a named element. A tour is read in list order, and each list begins with a centred
 * introduction before it points at anything. No state is kept, so a caller may change the list it
 * receives without affecting the next call.
 */
#include "app/tour/onboarding_tours.h"

#include <optional>
#include <string>

namespace corvanta::app::tour {

namespace {
using ui::TourPlacement;

// The empty target goes with the Centred placement: there is no element to point at.
ui::TourStep centred(std::string title, std::string text) {
    return {std::move(title), std::move(text), std::nullopt, TourPlacement::Centred};
}
// Takes the target and placement before the text, so the short arguments sit together at each
// call, and puts them back into the field order of TourStep. Title, target and text are all
// strings, so two swapped arguments still compile.
ui::TourStep at(std::string title, std::string target, TourPlacement placement, std::string text) {
    return {std::move(title), std::move(text), std::move(target), placement};
}
}  // namespace

// One introduction, then three steps placed to the right of their targets. Target ids are plain
// text that the compiler cannot check, so renaming one means changing it here as well.
std::vector<ui::TourStep> welcome_tour_steps() {
    return {
        centred("Welcome to Corvanta", "Let's take a quick tour to get you started. You can skip at any time."),
        at("Open a Video", "tour_open_video", TourPlacement::Right,
           "Drop a cycling video here or click to browse. Most formats work — MP4, MOV, MKV."),
        at("Import Telemetry", "tour_import_telemetry", TourPlacement::Right,
           "Import your GPX or FIT file to sync speed, power, heart rate, and GPS data with your video."),
        at("Connect Strava", "tour_strava", TourPlacement::Right,
           "Or connect Strava to pull your ride data automatically. No file downloads needed."),
    };
}

// Several steps share a target on purpose: four in a row point at the left sidebar and two at the
// timeline, each explaining another use of the same area. The texts spell out keys and menu names
// (I, O, B, Shift with the wheel, Auto Sync This Clip), so a change to those needs a matching edit
// here. Long texts are adjacent literals joined without a gap, which is why each piece ends in a
// space.
std::vector<ui::TourStep> editor_tour_steps() {
    return {
        centred("Video Preview", "This is where your cycling video plays. Your data overlays will appear on top."),
        at("Files & Clips", "tour_left_sidebar", TourPlacement::Right,
           "Your video clips and telemetry files are managed here. You can add more clips, adjust sync offsets, and "
           "see file details."),
        at("Overlay List", "tour_left_sidebar", TourPlacement::Right,
           "Switch to Overlays to see all your data visualizations — speed, power, heart rate, and more. Click any "
           "overlay to customize it."),
        at("Animations", "tour_left_sidebar", TourPlacement::Right,
           "Add animated overlays to make your video stand out. Drag them onto the timeline to control when they "
           "appear."),
        at("Strava", "tour_left_sidebar", TourPlacement::Right,
           "Connect your Strava account to import ride data and show live segment comparisons in your video."),
        at("Inspector", "tour_right_sidebar", TourPlacement::Left,
           "When you select an overlay, this panel lets you change its style, font, colors, units, and more."),
        at("Timeline", "tour_timeline", TourPlacement::Above,
           "Arrange your video clips and see your telemetry tracks at the bottom. Use I and O keys or drag the range "
           "bar to set an export range. Press B to split a clip at the playhead. Hold Shift and scroll the mouse "
           "wheel to zoom in and out."),
        at("Sync clips to your ride", "tour_timeline", TourPlacement::Above,
           "To line a clip up with your ride, right-click it and choose Auto Sync This Clip, or use Sync to Map to "
           "match a landmark. To sync every clip on import, turn on Auto-sync clips to telemetry in Settings."),
        centred("Export",
                "When you're happy with your overlays, hit Export to render your final video with all your data "
                "visualizations baked in."),
    };
}

// Follows the order in which the tool is used: landmark in the video, the same spot on the map,
// the graph as a help, then the button that applies the match. Moving a step would break the
// wording, since later texts refer back to the landmark found earlier.
std::vector<ui::TourStep> sync_tour_steps() {
    return {
        centred("Sync Video to Map",
                "This tool helps you precisely align your video with your GPS data. Find a recognizable landmark in "
                "both the video and the map, then sync them."),
        at("Find a Landmark", "tour_sync_video", TourPlacement::Right,
           "Scrub through the video to find a spot you can recognize — a street sign, intersection, or building. Use "
           "the slider below the video."),
        at("Match it on the Map", "tour_sync_map", TourPlacement::Left,
           "Now find the same landmark on the map. You can drag to pan, scroll to zoom, and click on the route to "
           "mark the matching point."),
        at("Elevation, Speed & Power", "tour_sync_graph", TourPlacement::Above,
           "The graph below the map shows your ride profile. Toggle between Elevation, Speed, and Power to see "
           "different data. A dot tracks your current position as you scrub along the route."),
        at("Press Sync", "tour_sync_confirm", TourPlacement::Above,
           "Once you've matched the landmark in both the video and the map, press Sync to align your telemetry. Your "
           "clip will be positioned on the timeline to match your ride."),
    };
}

}  // namespace corvanta::app::tour
