/*
 * Shows the player settings as button captions and switches them. PlayerSettings holds the state
 * and this screen keeps no copy: captions are built from it on opening and again after each
 * toggle.
 */
#include "game/presentation/SettingsScreen.h"

#include "engine/ui/Label.h"

#include <string>

void SettingsScreen::Open()
{
    // Captions are rewritten before the screen appears, so a setting changed elsewhere since the
    // last visit is not shown with its old state.
    Refresh();
    GetGameObject().SetActive(true);
}

void SettingsScreen::Close()
{
    GetGameObject().SetActive(false);
}

std::string SettingsScreen::Caption(PlayerSetting setting)
{
    // A setting without a case below would keep the empty name and read ": ON" or ": OFF", so a
    // new one needs a case here and in LabelFor.
    const char* name = "";
    switch (setting)
    {
    case PlayerSetting::Sound:
        name = "SOUND";
        break;
    case PlayerSetting::Music:
        name = "MUSIC";
        break;
    case PlayerSetting::Vibration:
        name = "VIBRATION";
        break;
    case PlayerSetting::ReducedMotion:
        name = "REDUCED MOTION";
        break;
    case PlayerSetting::FlashSafe:
        name = "FLASH-SAFE";
        break;
    }
    return std::string(name) + (PlayerSettings::Get(setting) ? ": ON" : ": OFF");
}

void SettingsScreen::Toggle(PlayerSetting setting)
{
    PlayerSettings::Toggle(setting);
    Refresh();
}

void SettingsScreen::Refresh()
{
    // Every caption is rewritten, not just the toggled one; a setting whose label is not set is
    // skipped.
    for (const PlayerSetting setting : PlayerSettings::All)
    {
        if (Label* label = LabelFor(setting))
        {
            label->Text = Caption(setting);
        }
    }
}

Label* SettingsScreen::LabelFor(PlayerSetting setting) const
{
    switch (setting)
    {
    case PlayerSetting::Sound:
        return _soundLabel.Get();
    case PlayerSetting::Music:
        return _musicLabel.Get();
    case PlayerSetting::Vibration:
        return _vibrationLabel.Get();
    case PlayerSetting::ReducedMotion:
        return _reducedMotionLabel.Get();
    case PlayerSetting::FlashSafe:
        return _flashSafeLabel.Get();
    }
    return nullptr;
}

// Content refers to the fields and button methods by these strings, so changing one here means
// changing the content that uses it.
void SettingsScreen::Describe(FieldSet<SettingsScreen>& fields)
{
    fields.Field("_soundLabel", &SettingsScreen::_soundLabel);
    fields.Field("_musicLabel", &SettingsScreen::_musicLabel);
    fields.Field("_vibrationLabel", &SettingsScreen::_vibrationLabel);
    fields.Field("_reducedMotionLabel", &SettingsScreen::_reducedMotionLabel);
    fields.Field("_flashSafeLabel", &SettingsScreen::_flashSafeLabel);
    fields.Method("Open", &SettingsScreen::Open);
    fields.Method("Close", &SettingsScreen::Close);
    fields.Method("ToggleSound", &SettingsScreen::ToggleSound);
    fields.Method("ToggleMusic", &SettingsScreen::ToggleMusic);
    fields.Method("ToggleVibration", &SettingsScreen::ToggleVibration);
    fields.Method("ToggleReducedMotion", &SettingsScreen::ToggleReducedMotion);
    fields.Method("ToggleFlashSafe", &SettingsScreen::ToggleFlashSafe);
}
