#pragma once
// Driver programs open the editor's own window: its update, view, subscriptions, title and theme,
// with a boot (and, where they need it, an update or view) of their own.
#include <string>

#include "app/app.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "ui/window.h"

namespace corvanta::testing {

inline ui::Application<app::AppState, app::Message> editor_application() {
    ui::Application<app::AppState, app::Message> application;
    application.update = app::update_dispatch;
    application.view = app::views::view_root;
    application.subscription = app::subscriptions::build_subscriptions;
    application.title = app::window_title;
    application.theme = app::app_theme;
    return application;
}

inline ui::AppSettings editor_window_settings(std::string title) {
    ui::AppSettings settings;
    settings.title = std::move(title);
    settings.window_size = {1400, 900};
    settings.default_text_size = 16;
    return settings;
}

}  // namespace corvanta::testing
