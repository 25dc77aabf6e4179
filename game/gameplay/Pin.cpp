/*
 * Reports ball contacts at any time and its own fall once. A pin starts idle;
 * StartCheckForKnockDown wakes its update hook, and Update then tests tilt and height until the
 * pin is down, puts the hook back to idle, and tells first the GameManager and then its listeners.
 */
#include "game/gameplay/Pin.h"

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Services.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/ThemeMeshes.h"
#include "game/gameplay/WorldUp.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadManager.h"

#include <cmath>

namespace
{
constexpr float FallenBelowY = -1.0f;
} // namespace

void Pin::UpdateTheme(LevelTheme levelTheme)
{
    ThemeMeshes::Show(levelTheme, _normalMesh, _fruitMesh);
}

// The hook's idle state is taken from _checkForKnockDown instead of being forced on, so a watch
// requested before this runs is kept.
void Pin::Awake()
{
    _rigidBody = GetGameObject().GetComponent<RigidBody>();
    if (!_rigidBody)
    {
        Log::Error("Pin \"{}\": no RigidBody on its object; nothing can push it over", GetGameObject().Name());
    }
    // Most pins are never touched: they cost the frame nothing until their group is.
    SetHookIdle(UpdateHook, !_checkForKnockDown);
}

void Pin::StartCheckForKnockDown()
{
    _checkForKnockDown = true;
    SetHookIdle(UpdateHook, false);
}

void Pin::Start()
{
    // Without a road manager or a current level the meshes stay as they were authored.
    const ::RoadManager* roadManager = Services::Instance()->RoadManager();
    if (const LevelSequence* level = roadManager ? roadManager->CurrentLevel() : nullptr)
    {
        UpdateTheme(level->theme);
    }
}

void Pin::Update()
{
    const Transform& transform = GetTransform();
    const float angle = WorldUp::AngleDegrees(transform.Up());
    // With a threshold of 30, an up axis at 75 degrees gives |90 - 75| = 15 and counts as down. A
    // pin standing on its head is at 180, gives 90 and does not; the height test catches pins that
    // drop off the road in whatever pose.
    const bool down = std::abs(90.0f - angle) < Services::Instance()->GameSettings().PinKnockDownThresholdDegree ||
                      transform.Position().y < FallenBelowY;
    if (!down)
    {
        return;
    }
    // State changes before the calls below, so handlers already see KnockedDown as true and the
    // next frame does not report again.
    _checkForKnockDown = false;
    _knockedDown = true;
    SetHookIdle(UpdateHook, true);
    if (::GameManager* gameManager = Services::Instance()->GameManager())
    {
        gameManager->OnEventPinKnockedDown(*this);
    }
    OnPinKnockedDown.Invoke(*this);
}

void Pin::OnCollisionEnter(const Collision& collision)
{
    if (collision.OtherObject && collision.OtherObject->CompareTag(BallTag))
    {
        // The ball is recognised by tag alone, so the Ball pointer handed on is null when the
        // tagged object has no such component.
        OnPinHitByBall.Invoke(PinHitByBallData{this, collision.OtherObject->GetComponent<Ball>()});
    }
}

void Pin::Describe(FieldSet<Pin>& fields)
{
    fields.Field("_normalMesh", &Pin::_normalMesh);
    fields.Field("_fruitMesh", &Pin::_fruitMesh);
}
