/*
 * Gives each test its own application state, holding the overlay k1, and points HOME at a
 * temporary folder, so that presets are written there. SetUp prepares the folder and installs the
 * runtime config builder before any message is sent, and TearDown puts HOME back and removes the
 * builder. Tests send messages straight to the Kelvo handler, then read the state, the notice and
 * the preset folder.
 */
#pragma once
// A state with one Kelvo overlay made from a small document, and a temporary home whose
// Documents folder receives the saved presets.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "common/process_temp_dir.h"
#include "app/handlers/kelvo_documents.h"
#include "app/handlers/kelvo_inspector.h"
#include "app/state/defaults.h"
#include "common/app_state_access.h"
#include "core/json/json.h"
#include "kelvo/overlay_dsl/document.h"

namespace corvanta::app::kelvo_test {

// A test searches this text for "default": 2 and replaces it, so a change to that spelling makes
// its replace throw.
inline constexpr const char* kDocument = R"({"schema_version": 1,
  "metadata": {"name": "Sunset Gauge", "description": "warm colours"},
  "parameters": [{"id": "gain", "label": "Gain", "type": "number", "default": 2, "range": {"min": 0, "max": 10}},
                 {"id": "tint", "label": "Tint", "type": "color", "default": "#FF8800"}],
  "layers": [{"id": "title", "type": "text", "text": "Hello"}]})";

// Parses and reads in two steps that can each fail. A failure is recorded and an empty document
// returned, so the calling test goes on and may report further failures.
inline ::kelvo::overlay_dsl::OverlayDslDocument document_value(const char* text = kDocument) {
    auto tree = json::parse(text);
    EXPECT_TRUE(tree);
    auto v = tree ? ::kelvo::overlay_dsl::read_value<::kelvo::overlay_dsl::OverlayDslDocument>(*tree)
                  : json::ReadResult<::kelvo::overlay_dsl::OverlayDslDocument>(tl::unexpected(tree.error()));
    EXPECT_TRUE(v) << v.error().to_string();
    return v ? std::move(*v) : ::kelvo::overlay_dsl::OverlayDslDocument{};
}

class KelvoHandlers : public ::testing::Test {
protected:
    testing::ProcessTempDir home{"cv_kelvo_home_"};
    std::string old_home;
    AppState state = state::defaults::build_initial_state_from({}, false);

    void SetUp() override {
        if (const char* h = std::getenv("HOME")) old_home = h;
        ::setenv("HOME", home.path().c_str(), 1);
        // A save needs this folder to exist and does not create it; the folders below it are left
        // to the code under test.
        std::filesystem::create_directories(home.path() / "Documents");
        handlers::kelvo_inspector::install_runtime_config_builder();
        ::corvanta::testing::hide_legal_dialog(state);
        compositor::overlay_records::ProjectKelvoOverlayConfig o;
        o.id = "k1";
        o.name = "My Overlay";
        o.definition = document_value();
        state.document.kelvo_overlays.items.push_back(std::move(o));
    }
    void TearDown() override {
        ::setenv("HOME", old_home.c_str(), 1);
        app::kelvo::set_runtime_config_builder({});
    }

    std::filesystem::path preset_folder() const { return home.path() / "Documents" / "Corvanta" / "Kelvo Presets"; }
    // Drops the task the handler returns, so follow-up work does not run. Tests that need the task
    // call the handler themselves.
    void send(KelvoMessage m) { handlers::kelvo_inspector::handle_kelvo_message(state, std::move(m)); }
    // Refers to the first overlay, which is k1 as long as tests append theirs. Appending can move
    // the items, so a reference obtained earlier must not be used afterwards.
    compositor::overlay_records::ProjectKelvoOverlayConfig& overlay() { return state.document.kelvo_overlays.items.front(); }
    std::string notice() const { return ::corvanta::testing::status_notice(state); }
};

}  // namespace corvanta::app::kelvo_test
