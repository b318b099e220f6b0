#pragma once
// The settings panel, opened by the gear on the start panel and in the weapon room: sound,
// vibration (where the device can), reduced motion, the 3D scene's detail (its drawing scale),
// the tap calibration (its value, Calibrate, Reset) and the game's version. It owns no setting:
// each row presses the one switch that writes its key, and the rows show what the switches hold
// whenever the panel is up.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class MuteSwitch;
class VibrationSwitch;
class MotionSwitch;
class Calibration;

class SettingsPanel : public eng::Behaviour {
 public:
  SettingsPanel();

  // Wired by the scene.
  MuteSwitch* Sound = nullptr;
  VibrationSwitch* Vibration = nullptr;
  MotionSwitch* Motion = nullptr;
  Calibration* Calibrator = nullptr;  // on the calibration panel
  eng::SceneObject* CalibrationPanel = nullptr;
  eng::SceneObject* VibrationRow = nullptr;
  // A switch's button: lit and saying ON while its setting is on.
  struct Toggle {
    eng::Image* plate = nullptr;
    eng::Text* state = nullptr;
  };
  Toggle SoundToggle, VibrationToggle, MotionToggle;
  // Lit and saying AUTO while the frames choose the scene's scale, else the chosen percent.
  Toggle DetailToggle;
  eng::Text* OffsetText = nullptr;
  // The rows from the top (the version and the close button last), laid out without gaps over
  // whichever are shown, the title above them and the card round them, centred on the screen.
  std::vector<eng::SceneObject*> Rows;
  eng::SceneObject* Title = nullptr;
  eng::SceneObject* Card = nullptr;
  float RowStep = 0, HeadRoom = 0, FootRoom = 0;

  void onEnable() override;
  void update() override;

  void Open();
  void Close();
  void ToggleSound();
  void ToggleVibration();
  void ToggleMotion();
  // The next of AUTO, 100%, 85%, 70%, 50%, written to "RenderScale" and handed to the drawing.
  void NextDetail();
  // What a stored "RenderScale" shows as: AUTO, or the percent.
  static std::string describeDetail(int percent);
  void OpenCalibration();
  void CloseCalibration();
  void ResetOffset();

 private:
  void show();
  void layout();
};
