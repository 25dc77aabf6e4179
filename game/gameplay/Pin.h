#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"
#include "game/core/LevelTheme.h"
#include "game/core/PinHitByBallData.h"

#include <string_view>

class RigidBody;
struct Collision;

// One pin: a dynamic rigid body that the ball and other pins push over. It tells its group of every touch of the ball,
// and once its group has been touched it watches its tilt every frame and reports, once, that it is down.
class Pin : public ComponentOf<Pin>
{
public:
    static constexpr std::string_view BallTag = "Ball";

    // Raised on every collision with the ball, in every game state.
    ListenerEvent<PinHitByBallData> OnPinHitByBall;
    // Raised once, when the pin is found down.
    ListenerEvent<Pin&> OnPinKnockedDown;

    bool KnockedDown() const { return _knockedDown; }
    // Whether the pin has nothing left to report: it is not watched, or it is down and its group has reported a result
    // that counts it. Behind the ball such a pin only rolls on: the ball no longer reaches it to start a watch.
    bool Settled() const { return !_checkForKnockDown && (!_knockedDown || _counted); }
    // Called by the group when it reports a result, for the pins it counted down.
    void MarkCounted() { _counted = _knockedDown; }
    // The body on the pin's own object; null when it has none.
    RigidBody* Body() const { return _rigidBody.Get(); }

    // Normal shows the normal mesh and hides the fruit mesh, Fruit the other way round; any other value logs
    // "Unhandled Theme" and changes nothing.
    void UpdateTheme(LevelTheme levelTheme);
    // Starts the watch: the pin's Update runs only while it is watched.
    void StartCheckForKnockDown();

    void Awake() override;
    // Takes the theme of the level being played.
    void Start() override;
    // While watched: down when its up axis lies within PinKnockDownThresholdDegree of the horizontal plane, or when it
    // has fallen below y = -1.
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Content fields: "_normalMesh", "_fruitMesh".
    static void Describe(FieldSet<Pin>& fields);

private:
    bool _checkForKnockDown = false;
    bool _knockedDown = false;
    bool _counted = false;
    WeakRef<GameObject> _normalMesh;
    WeakRef<GameObject> _fruitMesh;
    WeakRef<RigidBody> _rigidBody;
};
