/*
 * Decides whether a failed export's error text points at the GPU renderer on Windows, and builds
 * the card that offers DirectX 12 instead. The two functions do not call each other: the rule
 * works only from its arguments, and the card assumes the caller has already asked it. The card's
 * button changes the setting by message.
 */
#include "app/views/export/gpu_export_hint.h"

#include <algorithm>

#include "app/message/message.h"
#include "app/views/look/button_style.h"
#include "app/views/look/dialog_icons.h"
#include "app/views/look/icons.h"
#include "core/text_helpers.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
using ui::Length;

constexpr ui::Color kAmber{0.95f, 0.75f, 0.25f, 1};

}  // namespace

bool should_show_gpu_export_hint(bool is_windows, std::string_view error, project::ExportGraphicsBackend preference,
                                 const std::optional<std::string>& recorded_backend) {
    if (!is_windows || preference == project::ExportGraphicsBackend::Dx12) return false;
    // Lowering the error once makes the search ignore case, so the markers must be written in
    // lower case: "GPU thread panicked" matches the first one.
    const std::string lower = ascii_lower(error);
    // "wgpu" is how the GPU abstraction's own errors name it.
    constexpr std::string_view kMarkers[] = {"gpu thread panicked", "gpu compositing", "wgpu", "failed to map", "renderer"};
    if (std::none_of(std::begin(kMarkers), std::end(kMarkers),
                     [&](std::string_view m) { return lower.find(m) != std::string::npos; }))
        return false;
    // With no recorded back-end the hint still shows, since Vulkan is not ruled out; any recorded
    // name other than Vulkan, in whatever case, hides it.
    return !recorded_backend || ascii_lower(*recorded_backend) == "vulkan";
}

ui::Element gpu_export_hint() {
    auto texts =
        ui::column({ui::text("This looks like a Windows GPU rendering issue.").size(12).line_height(1.3f).color(bs::TEXT),
                    ui::space(Length::shrink(), Length::fixed(4)),
                    ui::text("Switch export graphics backend to DirectX 12, then try the export again.")
                        .size(10)
                        .line_height(1.3f)
                        .color(bs::TEXT_MUTED)});
    auto button = ui::button(ui::text("Use DirectX 12").size(10).line_height(1.3f).color(bs::WHITE));
    button.padding(ui::Padding(4, 16)).style(ui::ButtonStyleFn(bs::primary));
    // The press sends only the settings change and no export message, which is why the text asks
    // the user to try again.
    button.on_press(Message{Message::Settings{SettingsMessage::SetExportGraphicsBackend{project::ExportGraphicsBackend::Dx12}}});
    auto r = ui::row({svg_icon(dialog_icons::warning(), 18, kAmber), ui::space(Length::fixed(8), Length::shrink()), texts,
                      ui::space(Length::fixed(16), Length::shrink()), button});
    r.align_y(ui::Align::Center);
    auto card = ui::container(r);
    card.padding(16).style(
        ui::ContainerStyle{kAmber.with_alpha(0.12f), std::nullopt, ui::Border{kAmber.with_alpha(0.30f), 1, ui::Radius(6)}, {}});
    return card.id("gpu_export_hint");
}

}  // namespace corvanta::app::views
