#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "game/core/PlayerSettings.h"

class Label;

// The Settings screen that the Menu's gear opens over the menu: one button per player setting, each showing the
// setting's state ("SOUND: ON") and switching it when tapped, and a way back. The choices go to PlayerSettings at
// once, so they hold from the next use and survive the app.
class SettingsScreen : public ComponentOf<SettingsScreen>
{
public:
    // Shows the screen (its own object) with the settings as they are now.
    void Open();
    void Close();

    void ToggleSound() { Toggle(PlayerSetting::Sound); }
    void ToggleMusic() { Toggle(PlayerSetting::Music); }
    void ToggleVibration() { Toggle(PlayerSetting::Vibration); }
    void ToggleReducedMotion() { Toggle(PlayerSetting::ReducedMotion); }
    void ToggleFlashSafe() { Toggle(PlayerSetting::FlashSafe); }

    // The text a setting's button shows: its name, a colon and ON or OFF.
    static std::string Caption(PlayerSetting setting);

    // Content fields: "_soundLabel", "_musicLabel", "_vibrationLabel", "_reducedMotionLabel", "_flashSafeLabel" (each
    // may be absent); methods for buttons: "Open", "Close", "ToggleSound", "ToggleMusic", "ToggleVibration",
    // "ToggleReducedMotion", "ToggleFlashSafe".
    static void Describe(FieldSet<SettingsScreen>& fields);

private:
    void Toggle(PlayerSetting setting);
    void Refresh();
    Label* LabelFor(PlayerSetting setting) const;

    WeakRef<Label> _soundLabel;
    WeakRef<Label> _musicLabel;
    WeakRef<Label> _vibrationLabel;
    WeakRef<Label> _reducedMotionLabel;
    WeakRef<Label> _flashSafeLabel;
};
