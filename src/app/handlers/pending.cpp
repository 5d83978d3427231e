// Pending handlers: the arms and handlers that later work replaces. Each entry only logs at
// debug level and returns the empty task. Delete an entry when its real definition lands; this
// file is empty once every handler exists.
#include "app/dispatch/arms.h"
#include "app/handlers/export.h"
#include "app/handlers/playback.h"
#include "app/handlers/reframe_jobs.h"
#include "app/handlers/strava.h"
#include "app/project_io/handler_calls.h"
#include "core/log.h"

namespace corvanta::app {

namespace {
constexpr std::string_view kTarget = "corvanta::app::pending";
void pending(std::string_view what) { log::debug(kTarget, "pending handler {}", what); }
}  // namespace

// ---- handlers called by built arms ----

namespace handlers::playback::platforms {
Task handle_playback_message(AppState&, PlaybackMessage message) {
    pending(PlaybackMessage::variant_names[message.index()]);
    return Task::none();
}
}  // namespace handlers::playback::platforms

namespace handlers::export_ {
Task handle_export_message(AppState&, ExportMessage message) {
    pending(ExportMessage::variant_names[message.index()]);
    return Task::none();
}
}  // namespace handlers::export_

namespace handlers::strava {
namespace oauth {
void connect(AppState&) { pending("app::handlers::strava::oauth::connect"); }
void disconnect(AppState&) { pending("app::handlers::strava::oauth::disconnect"); }
}  // namespace oauth
namespace activities {
void load_activity(AppState&, std::uint64_t) { pending("app::handlers::strava::activities::load_activity"); }
void previous_month(AppState&) { pending("app::handlers::strava::activities::previous_month"); }
void next_month(AppState&) { pending("app::handlers::strava::activities::next_month"); }
void load_more_activities(AppState&) { pending("app::handlers::strava::activities::load_more_activities"); }
void load_activities_for_month(AppState&) { pending("app::handlers::strava::activities::load_activities_for_month"); }
}  // namespace activities
namespace sync {
void sync_ftp_from_strava(AppState&) { pending("app::handlers::strava::sync::sync_ftp_from_strava"); }
}
namespace progress {
void poll_strava_events(AppState&) { pending("app::handlers::strava::progress::poll_strava_events"); }
}
void cancel_strava_operation(AppState&) { pending("app::handlers::strava::cancel_strava_operation"); }
}  // namespace handlers::strava

namespace reframe {
void read_recording_job(const Path&, const Send&, std::stop_token) { pending("app::reframe::read_recording_job"); }
void align_lenses_job(const Path&, SharedRecording360, const Send&, std::stop_token) {
    pending("app::reframe::align_lenses_job");
}
void draw_move_pictures_job(const Path&, SharedRecording360, const std::vector<CameraMoveCard>&, std::uint64_t, double,
                            std::uint8_t, const Send&, std::stop_token) {
    pending("app::reframe::draw_move_pictures_job");
}
std::vector<CameraMoveCard> camera_moves_for(const AppState&) { return {}; }
}  // namespace reframe

// ---- handlers applying a project calls ----

namespace handlers {
void rebuild_kelvo_overlays(AppState&) { pending("app::handlers::rebuild_kelvo_overlays"); }
void refresh_all_derived_profiles(AppState&) { pending("app::handlers::refresh_all_derived_profiles"); }
void refresh_overlay_canvas_at(AppState&, double) { pending("app::handlers::refresh_overlay_canvas_at"); }
void rebuild_route_map_paths(AppState&) { pending("app::handlers::rebuild_route_map_paths"); }
void refresh_arrange_menu(AppState&) { pending("app::handlers::refresh_arrange_menu"); }
RouteRange route_range_for_span(const AppState&, double, double) { return {}; }
void overlay::apply_active_clip_video_info(AppState&) { pending("app::handlers::overlay::apply_active_clip_video_info"); }
void audio::apply_audio_to_player(AppState&) { pending("app::handlers::audio::apply_audio_to_player"); }
void preset::apply_font_family(AppState&, std::optional<std::string>, std::optional<std::uint16_t>) {
    pending("app::handlers::preset::apply_font_family");
}
void strava::sync::request_athlete_sync(AppState&) { pending("app::handlers::strava::sync::request_athlete_sync"); }
void telemetry::load::rebuild_route_profile(AppState&, const corvanta::telemetry::TelemetryTrack&) {
    pending("app::handlers::telemetry::load::rebuild_route_profile");
}
void project::remove_autosave_file(AppState&) { pending("app::handlers::project::remove_autosave_file"); }
void telemetry::tracks::merge_tracks(AppState&, std::optional<std::string>) {
    pending("app::handlers::telemetry::tracks::merge_tracks");
}
}  // namespace handlers

namespace embedded_telemetry {
void add_embedded_gps_track(AppState&, ClipId, const Path&, corvanta::telemetry::TelemetryTrack,
                            project::conversions::EmbeddedGps::Source) {
    pending("app::embedded_telemetry::add_embedded_gps_track");
}
void install_embedded_track(AppState&, corvanta::telemetry::TelemetryTrackEntry) {
    pending("app::embedded_telemetry::install_embedded_track");
}
void handle_dji_mp4_probe_result(AppState&, ClipId, const Path&) {
    pending("app::embedded_telemetry::handle_dji_mp4_probe_result");
}
}  // namespace embedded_telemetry

// ---- arms whose dispatch is not built yet ----

#define CV_PENDING_ARMS(X) \
    X(Segments) \
    X(Project) \
    X(Sidebar) \
    X(AnimationTracks) \
    X(Track) \
    X(Compare) \
    X(TileMapTick) \
    X(Settings) \
    X(Preset) \
    X(Updater) \
    X(Legal) \
    X(SetKeyboardShortcutsHidden) \
    X(Audio) \
    X(Camera) \
    X(Sync) \
    X(Kelvo) \
    X(TourAction) \
    X(TourAnchorBounds) \
    X(RefreshTick) \
    X(AnimationTick) \
    X(ShowWelcomeTour) \
    X(ShowEditorTour) \
    X(Canvas) \
    X(Timeline) \
    X(VideoFilesSelected) \
    X(Recording360Read) \
    X(CameraMovePreviewsRendered) \
    X(LensAlignmentFinished) \
    X(TelemetryFileSelected) \
    X(EmbeddedGpsDecoded) \
    X(DjiMp4Probed) \
    X(ChangeSpeedGraphColor) \
    X(ChangeGaugeFillColor) \
    X(ChangeThreeDDigitalColor) \
    X(ChangeThreeDDigitalSplitsColor) \
    X(ToggleUnits) \
    X(ChangeSpeedUnit) \
    X(ChooseSpeedGraphColor) \
    X(ChangeSpeedGraphLineThickness) \
    X(ChangeRiderBoardMetrics) \
    X(ChangeRiderBoardUnits) \
    X(ChangeRiderBoardDecimals) \
    X(ChangeStatCardMetrics) \
    X(ChangeStatCardUnits) \
    X(ChangeDistanceUnits) \
    X(ChangeStatCardDecimals) \
    X(ChangeOverlayRider) \
    X(ChangeOverlaySpeedGaugeStyle) \
    X(SelectAngularSideGauge) \
    X(ChangeGaugeSide) \
    X(ChangeGaugeVariant) \
    X(ChangeGaugeFill) \
    X(ChooseGaugeFillColor) \
    X(GaugeFillColorPicked) \
    X(ChangeGaugeGradientDirection) \
    X(ChangeGaugeFillOpacity) \
    X(GaugeFillOpacitySettled) \
    X(ResetGaugeFill) \
    X(ToggleGaugeReactiveEffects) \
    X(ToggleGaugeSparks) \
    X(ToggleGaugeBorderFlash) \
    X(ChangeGaugeEffectIntensity) \
    X(GaugeEffectIntensitySettled) \
    X(ToggleGaugeContinuousNeon) \
    X(EditGaugeNeonActivationSpeed) \
    X(GaugeNeonActivationSpeedInput) \
    X(SetGaugeNeonActivationSpeed) \
    X(CancelGaugeNeonActivationSpeedEdit) \
    X(ToggleGaugePowerSurge) \
    X(EditGaugePowerSurgeThreshold) \
    X(GaugePowerSurgeThresholdInput) \
    X(SetGaugePowerSurgeThreshold) \
    X(CancelGaugePowerSurgeThresholdEdit) \
    X(ChangeThreeDDigitalShadow) \
    X(ChangeThreeDDigitalReflection) \
    X(ChooseThreeDDigitalColor) \
    X(ThreeDDigitalColorPicked) \
    X(ToggleThreeDDigitalEnergyFlame) \
    X(ChangeThreeDDigitalFlamePeak) \
    X(ChangeThreeDDigitalFlameColor) \
    X(ChooseThreeDDigitalFlameColor) \
    X(ToggleThreeDDigitalWindStreaks) \
    X(ChangeThreeDDigitalWindPeak) \
    X(ChangeThreeDDigitalWindColor) \
    X(ChooseThreeDDigitalWindColor) \
    X(ToggleRetroPixelShootingStars) \
    X(ChangeRetroPixelStarsMinimum) \
    X(ChangeRetroPixelStarsPeak) \
    X(ChangeRetroPixelStarsColor) \
    X(ChooseRetroPixelStarsColor) \
    X(ChangeRetroPixelAnimations) \
    X(ToggleRetroPixelFire) \
    X(ChangeRetroPixelFireMinimum) \
    X(ChangeRetroPixelFirePeak) \
    X(ChangeRetroPixelFireColor) \
    X(ChooseRetroPixelFireColor) \
    X(ChangeRetroPixelFont) \
    X(ChangeRetroPixelInnerFill) \
    X(ToggleSegmentPanelAnimations) \
    X(ChooseRetroPixelInnerFillColor) \
    X(ChooseThreeDDigitalSplitsColor) \
    X(ThreeDDigitalSplitsColorPicked) \
    X(ChangeThreeDDigitalSplitsPanel) \
    X(ChangeAccentColor) \
    X(ChangeGradientAccent) \
    X(ChangeCyberpunkPalette) \
    X(ToggleOverlayOption) \
    X(ChangeSpeedGaugeStyle) \
    X(ChangeOverlayTheme) \
    X(ChangeCompassStyle) \
    X(ChangeOverlayStyle) \
    X(ChangeClockStyle) \
    X(ChangeHeartRateStyle) \
    X(ChangeHeartRateZoneStyle) \
    X(ChangePowerStyle) \
    X(ChangePowerAveraging) \
    X(ChangePowerAveragingScope) \
    X(ChangeHeartRateAveraging) \
    X(ChangeHeartRateAveragingScope) \
    X(ChangePowerZoneStyle) \
    X(ChangeNormalizedPowerStyle) \
    X(ChangeAvgPowerStyle) \
    X(ChangeVariabilityIndexStyle) \
    X(ChangeKilojoulesStyle) \
    X(ChangePowerToWeightStyle) \
    X(ChangeTssStyle) \
    X(ChangeWbalStyle) \
    X(ChangeTimeInZonesStyle) \
    X(ChangePaceStyle) \
    X(ChangeAvgPaceStyle) \
    X(ChangeGradeAdjustedPaceStyle) \
    X(ChangeSplitsStyle) \
    X(ChangeCadenceStyle) \
    X(ChangeTemperatureStyle) \
    X(ChangeElevationStyle) \
    X(ChangeElevationGainLossStyle) \
    X(ChangeGradeStyle) \
    X(ChangeDistanceStyle) \
    X(ChangeTimerStyle) \
    X(ChangeFinishProjectionStyle) \
    X(ChangePaceVsTargetStyle) \
    X(ChangeElevationGraphStyle) \
    X(ChangePowerGraphStyle) \
    X(TogglePowerGraphWatts) \
    X(ChangeWattsPosition) \
    X(TogglePowerGraphZone) \
    X(ChangeGForceStyle) \
    X(ChangeGForceScale) \
    X(ToggleLeanAngleMax) \
    X(ChangeLeanAngleStyle) \
    X(ChangePanelStyle) \
    X(ChangeSectorReference) \
    X(ToggleSectorDelta) \
    X(ChangeSectorHold) \
    X(ChangeLapTimesRows) \
    X(ToggleLapTimesHighlight) \
    X(ChangeHeartRateGraphStyle) \
    X(ToggleHRGraphBPM) \
    X(ChangeBPMPosition) \
    X(ToggleHRGraphZone) \
    X(ChangeRouteMapStyle) \
    X(RotateMiniMap) \
    X(MiniMapRotationInputChanged) \
    X(SetMiniMapRotation) \
    X(ToggleMapTrim) \
    X(SetRouteRange) \
    X(ChangeTileMapStyle) \
    X(ChangeElevationScale) \
    X(ChangeElevationViewRange) \
    X(SetElevationRange) \
    X(ChangeZoom) \
    X(ChangeMarkerSize) \
    X(ChangeMapOpacity) \
    X(ToggleGPSTrack) \
    X(ChangeRouteMapDotColor) \
    X(ChooseRouteMapDotColor) \
    X(RouteMapDotColorPicked) \
    X(ChangeRouteMapDotSize) \
    X(ToggleRouteMapTrail) \
    X(ChangeRouteMapBaseColor) \
    X(ChooseRouteMapBaseColor) \
    X(RouteMapBaseColorPicked) \
    X(ChangeRouteMapProgressColor) \
    X(ChooseRouteMapProgressColor) \
    X(RouteMapProgressColorPicked) \
    X(ChangeRouteMapLineThickness) \
    X(ChangeTheme) \
    X(ChangeSegmentStyle) \
    X(ToggleGhostBar) \
    X(ToggleCelebration) \
    X(ToggleSyncStyles) \
    X(EditFTP) \
    X(FTPInputChanged) \
    X(CommitFTPInput) \
    X(CancelFTPEdit) \
    X(ClearFTP) \
    X(SetCP) \
    X(SetWPrime) \
    X(EditRiderWeight) \
    X(RiderWeightInputChanged) \
    X(CommitRiderWeightInput) \
    X(CancelRiderWeightEdit) \
    X(ClearRiderWeight) \
    X(EditGaugeMax) \
    X(GaugeMaxInputChanged) \
    X(SetGaugeMax) \
    X(CancelGaugeMaxEdit) \
    X(ResetNPGaugeMax) \
    X(EditNPGaugeMax) \
    X(NPGaugeMaxInputChanged) \
    X(SetNPGaugeMax) \
    X(CancelNPGaugeMaxEdit) \
    X(ResetMaxSpeed) \
    X(EditMaxSpeed) \
    X(MaxSpeedInputChanged) \
    X(SetMaxSpeed) \
    X(CancelMaxSpeedEdit) \
    X(EditMaxHR) \
    X(MaxHRInputChanged) \
    X(CommitMaxHRInput) \
    X(CancelMaxHREdit) \
    X(SetMaxHROffset) \
    X(ClearMaxHR) \
    X(EditRaceGoalTime) \
    X(RaceGoalTimeInputChanged) \
    X(SetRaceGoalTime) \
    X(CancelRaceGoalTimeEdit) \
    X(ClearRaceGoalTime) \
    X(SetRaceDistance) \
    X(EditRaceDistance) \
    X(RaceDistanceInputChanged) \
    X(CommitRaceDistanceInput) \
    X(CancelRaceDistanceInput) \
    X(ClearRaceDistance) \
    X(ToggleClockFormat) \
    X(ToggleDistanceMode) \
    X(SetDistanceMode) \
    X(ToggleDurationMode) \
    X(SetDurationMode) \
    X(ToggleDurationMilliseconds) \
    X(ToggleAvgPowerIncludeZeros) \
    X(ToggleNPIncludeZeros) \
    X(ToggleNPAverage) \
    X(ToggleIFBar) \
    X(SetAvgPowerScope) \
    X(SetAvgSpeedScope) \
    X(SetSectionWindow) \
    X(SetNPScope) \
    X(SetTSSScope) \
    X(SetKilojoulesScope) \
    X(SetVIScope) \
    X(ToggleSpeedDecimal) \
    X(ToggleSpeedDualUnits) \
    X(ToggleBoldLabels) \
    X(ToggleIconLabels) \
    X(ToggleAvgSpeedBar) \
    X(ToggleAvgSpeedDelta) \
    X(ToggleThemeBackground) \
    X(ChangeResultHoldDuration) \
    X(SetThemeFont) \
    X(SetFontWeight) \
    X(ResetThemeFont) \
    X(ChangeMinimalPreset) \
    X(ChangeMinimalFont) \
    X(ChangeMinimalFontWeight) \
    X(ResetMinimalFont) \
    X(ToggleMinimalGlobalLabel) \
    X(ChangeMinimalGlobalTextColor) \
    X(ToggleMinimalGlobalBold) \
    X(ToggleMinimalGlobalItalic) \
    X(ChooseMinimalGlobalTextColor) \
    X(MinimalGlobalTextColorPicked) \
    X(ChangeMinimalGlobalUnitFont) \
    X(ToggleMinimalGlobalOutline) \
    X(ChooseMinimalGlobalOutlineColor) \
    X(MinimalGlobalOutlineColorPicked) \
    X(ChangeMinimalGlobalOutlineColor) \
    X(ChangeMinimalGlobalOutlineWidth) \
    X(ResetMinimalGlobalOverrides) \
    X(ChangeMinimalOverlayFont) \
    X(ChangeMinimalOverlayFontWeight) \
    X(ResetMinimalOverlayFont) \
    X(ToggleMinimalLabel) \
    X(ChangeMinimalTextColor) \
    X(ToggleMinimalBold) \
    X(ToggleMinimalItalic) \
    X(ChooseMinimalTextColor) \
    X(MinimalTextColorPicked) \
    X(ChangeMinimalUnitFont) \
    X(ToggleMinimalOutline) \
    X(ChooseMinimalOutlineColor) \
    X(MinimalOutlineColorPicked) \
    X(ChangeMinimalOutlineColor) \
    X(ChangeMinimalOutlineWidth) \
    X(ResetMinimalOverlay) \
    X(ChangeMinimalElevationGraphColor) \
    X(ChooseMinimalElevationGraphColor) \
    X(MinimalElevationGraphColorPicked) \
    X(ToggleMinimalElevationGraphOutline) \
    X(ChangeMinimalElevationGraphOutlineColor) \
    X(ChooseMinimalElevationGraphOutlineColor) \
    X(MinimalElevationGraphOutlineColorPicked) \
    X(ChangeMinimalElevationGraphOutlineWidth) \
    X(ResetMinimalElevationGraph) \
    X(ChangeGlobalAccentColor) \
    X(ChooseGlobalAccentColor) \
    X(AccentColorPicked) \
    X(ChangeGlobalGradientAccentColor) \
    X(ChooseGlobalGradientAccentColor) \
    X(GradientAccentColorPicked) \
    X(SetOverlayGradientAccent) \
    X(ResetOverlayGradientAccent) \
    X(ResetAllGradientAccentOverrides) \
    X(ChooseOverlayGradientAccent) \
    X(OverlayGradientAccentPicked) \
    X(SetOverlayCyberpunkPalette) \
    X(ResetOverlayCyberpunkPalette) \
    X(ChangeVisibility) \
    X(SetVisibilityStart) \
    X(SetVisibilityEnd) \
    X(SetFadeIn) \
    X(SetFadeOut) \
    X(OpenAnimationLibrary) \
    X(OpenAnimationLibraryForTrack) \
    X(CloseAnimationLibrary) \
    X(SetAnimationLibraryCategory) \
    X(AnimationLibrarySearchChanged) \
    X(AnimationLibraryHover) \
    X(SelectAnimationInLibrary) \
    X(ChangeCelebration) \
    X(SetLottiePlaybackMode) \
    X(MoveAnimationToPlayhead) \
    X(ChangeAspectRatio) \
    X(ToggleLayoutEditing) \
    X(ToggleAnimationEditing) \
    X(NudgeOffset) \
    X(MenuEvent) \
    X(UnsavedDontSave) \
    X(UnsavedSave) \
    X(UnsavedCancel) \
    X(DismissNotice) \
    X(NoticeExpired) \
    X(DismissAutoSyncHint) \
    X(NeverShowAutoSyncHint) \
    X(DismissAutoSyncFailureHint) \
    X(NeverShowAutoSyncFailureHint) \
    X(ImportFromStrava)

namespace dispatch {
#define CV_PENDING_ARM(N)                                        \
    ArmResult arm_##N(AppState&, Message::N&& m) {                   \
        pending(describe(Message(std::move(m))));                \
        return ArmResult::returns(Task::none());                 \
    }
CV_PENDING_ARMS(CV_PENDING_ARM)
#undef CV_PENDING_ARM
}  // namespace dispatch

}  // namespace corvanta::app

namespace corvanta::menu {
void set_project_items_enabled(bool) { corvanta::log::debug("corvanta::app::pending", "pending handler menu::set_project_items_enabled"); }
}  // namespace corvanta::menu
