#pragma once
// Names and tags of the interface that several parts of the game share.
#include <array>

#include "platform/core/scene.h"

namespace data::ui {

// Panels opened over the start panel (settings, calibration, practice, records, the daily's
// result) carry this tag on their root: while one is active, no press reaches the start panel.
inline constexpr const char* kOverlayTag = "overlay";

inline bool overlayOpen(const eng::Scene& scene) {
  return scene.findWithTag(kOverlayTag) != nullptr;
}

// What Escape, the gamepad's B and the browser's back press: the first of these that is active,
// the overlays' close buttons before the weapon room's and the shop's ways back.
inline constexpr std::array<const char*, 7> kBackButtons = {
    "CalibrationCloseButton", "SettingsCloseButton", "PracticeCloseButton", "RecordsCloseButton",
    "DailyBackButton",        "MainMenuButton",      "CloseShopButton"};

}  // namespace data::ui
