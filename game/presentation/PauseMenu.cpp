#include "game/presentation/PauseMenu.h"

#include "engine/core/AppPause.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/LabelText.h"

#include <cmath>
#include <utility>

namespace
{
constexpr std::string_view Kind = "PauseMenu";
// The physics step the game runs on outside a perfect's slow motion.
constexpr float NormalFixedDeltaTime = 0.02f;

// A Retry asks the next scene to play its level at once; the flag outlives the scene that sets it.
bool& StartLevelOnLoad()
{
    static bool start = false;
    return start;
}

bool InPlay()
{
    const GameManager* gameManager = Services::Instance() ? Services::Instance()->GameManager() : nullptr;
    return gameManager && (gameManager->GameState() == GameState::Game || gameManager->GameState() == GameState::Final);
}

void Wire(const WeakRef<Button>& button, PauseMenu& owner, std::string_view field, void (PauseMenu::*action)())
{
    if (AuthoringError::CheckSet(button, owner, Kind, field))
    {
        button->OnClick.AddListener(
            [self = WeakRef<PauseMenu>(&owner), action]
            {
                if (PauseMenu* menu = self.Get())
                {
                    (menu->*action)();
                }
            });
    }
}
} // namespace

void PauseMenu::Start()
{
    AuthoringError::CheckSet(_screen, *this, Kind, "_screen");
    Wire(_resumeButton, *this, "_resumeButton", &PauseMenu::Resume);
    Wire(_retryButton, *this, "_retryButton", &PauseMenu::Retry);
    Wire(_menuButton, *this, "_menuButton", &PauseMenu::BackToMenu);
    if (_screen)
    {
        _screen->SetActive(false);
    }
    SetHookIdle(LateUpdateHook, !_paused);
    // Requests made before this scene are not this scene's.
    _requestsSeen = AppPause::RequestCount();
    if (std::exchange(StartLevelOnLoad(), false))
    {
        if (GameManager* gameManager = Services::Instance()->GameManager())
        {
            gameManager->StartLevel();
        }
    }
}

void PauseMenu::Update()
{
    TakeRequests();
    if (!_paused || _countdownLeft < 0.0f)
    {
        return;
    }
    _countdownLeft -= Time::UnscaledDeltaTime();
    if (_countdownLeft <= 0.0f)
    {
        Unpause();
        return;
    }
    ShowCountdown(static_cast<int>(std::ceil(_countdownLeft / CountdownStep)));
}

void PauseMenu::LateUpdate()
{
    // Others may set the clock during the frame (the social-network kit shows the game at scale 1): the pause holds
    // it stopped for the next frame. Walked only while paused.
    if (Time::TimeScale() != 0.0f)
    {
        Time::SetTimeScale(0.0f);
    }
}

void PauseMenu::TakeRequests()
{
    const std::uint64_t requests = AppPause::RequestCount();
    if (requests == _requestsSeen)
    {
        return;
    }
    _requestsSeen = requests;
    if (_paused && _countdownLeft < 0.0f && AppPause::LastReason() == AppPause::Reason::Back)
    {
        Resume();
    }
    else if (_paused || InPlay())
    {
        Pause();
    }
}

void PauseMenu::Pause()
{
    if (!_paused)
    {
        const float scale = Time::TimeScale();
        // A game already covered (scale 0) comes back at the normal scale, as the social-network kit would give it.
        _resumeTimeScale = scale > 0.0f ? scale : 1.0f;
        _paused = true;
        SetHookIdle(LateUpdateHook, false);
        Time::SetTimeScale(0.0f);
    }
    _countdownLeft = -1.0f;
    if (_screen)
    {
        _screen->SetActive(true);
    }
    if (_buttons)
    {
        _buttons->SetActive(true);
    }
    if (_countdownText)
    {
        _countdownText->GetGameObject().SetActive(false);
    }
}

void PauseMenu::Resume()
{
    if (!_paused || _countdownLeft >= 0.0f)
    {
        return;
    }
    _countdownLeft = CountdownStep * static_cast<float>(CountdownFrom);
    _countdownShown = 0;
    if (_buttons)
    {
        _buttons->SetActive(false);
    }
    if (_countdownText)
    {
        _countdownText->GetGameObject().SetActive(true);
    }
    ShowCountdown(CountdownFrom);
}

void PauseMenu::Retry()
{
    Reload(true);
}

void PauseMenu::BackToMenu()
{
    Reload(false);
}

void PauseMenu::Unpause()
{
    _paused = false;
    SetHookIdle(LateUpdateHook, true);
    _countdownLeft = -1.0f;
    Time::SetTimeScale(_resumeTimeScale);
    if (_screen)
    {
        _screen->SetActive(false);
    }
}

void PauseMenu::Reload(bool startLevel)
{
    if (!_paused)
    {
        return;
    }
    // The new scene starts on the normal clock, also when the pause came during a perfect's slow motion.
    _resumeTimeScale = 1.0f;
    Unpause();
    Time::SetFixedDeltaTime(NormalFixedDeltaTime);
    if (GameManager* gameManager = Services::Instance()->GameManager())
    {
        StartLevelOnLoad() = startLevel;
        gameManager->RetryLevel();
    }
}

void PauseMenu::ShowCountdown(int number)
{
    if (number != _countdownShown)
    {
        _countdownShown = number;
        LabelText::Set(_countdownText.Get(), "{}", number);
    }
}

void PauseMenu::Describe(FieldSet<PauseMenu>& fields)
{
    fields.Field("_screen", &PauseMenu::_screen);
    fields.Field("_buttons", &PauseMenu::_buttons);
    fields.Field("_resumeButton", &PauseMenu::_resumeButton);
    fields.Field("_retryButton", &PauseMenu::_retryButton);
    fields.Field("_menuButton", &PauseMenu::_menuButton);
    fields.Field("_countdownText", &PauseMenu::_countdownText);
}
