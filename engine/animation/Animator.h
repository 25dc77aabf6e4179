#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// Plays the states of an AnimatorController on its object's subtree, one state at a time. Once per frame, in its
// LateUpdate, it takes at most one transition whose conditions hold, advances the state's clip by the frame's scaled
// game time times Speed (a pass that ends on the way may take an exit-time transition or loop, and the rest of the
// step goes on), hands each event passed to the AnimationEventListener components of its object, exactly once per
// pass, and writes the pose. Parameters and states are addressed by ids made once from their names with
// StringToHash.
//
// In content: { "type": "Animator", "Speed": 1, "Enabled": true, "Controller": { ... } } (AnimatorController.h).
// The animated objects are looked up when the animator is copied with its object (once the copy's whole tree exists),
// or else in its first LateUpdate; call Rebind after changing the subtree.
class Animator : public ComponentOf<Animator>
{
public:
    // Rate of every state; 0 freezes the animator where it is (no time passes, no events fire). Below 0 counts as 0.
    float Speed = 1.0f;
    // A disabled animator keeps its state and parameters but neither advances nor writes its pose.
    bool Enabled = true;

    // The id of a parameter or state name: the same for the same name in every run and on every platform.
    static constexpr int StringToHash(std::string_view name)
    {
        std::uint32_t hash = 2166136261u;
        for (const char c : name)
        {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        return static_cast<int>(hash);
    }

    // Parameters. Using an id that names no parameter of the right type logs an error (once per id) and does
    // nothing; the getters then return false or 0.
    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    void SetFloat(int id, float value);
    float GetFloat(int id) const;
    // A trigger stays set until a transition consumes it or ResetTrigger clears it.
    void SetTrigger(int id);
    void ResetTrigger(int id);

    // Plays the state now, from the start of its clip (also when it is the playing state), blending in over the
    // state's BlendIn. An unknown state logs an error and changes nothing.
    void Play(int stateId);
    void Play(std::string_view stateName);
    // Plays the state now, blending from the current pose over that many seconds of animator time.
    void CrossFade(int stateId, float seconds);

    bool HasState(int stateId) const;
    // The playing state's id; 0 while there is no controller.
    int CurrentStateId() const;
    // Seconds into the current pass of the playing state's clip.
    float CurrentStateTime() const { return _time; }
    bool IsInTransition() const { return _fadeDuration > 0.0f; }
    const AnimatorController* Controller() const { return _controller.get(); }

    // Looks up the animated objects again; tracks whose path names no object are reported and skipped.
    void Rebind();

    // A copy binds its own subtree at once, so the frame that first shows it does not, and none of it is left bound to
    // the original's objects.
    void OnCloned(const CloneMap& map) override;
    void LateUpdate() override;

    static void Describe(FieldSet<Animator>& fields);

private:
    struct Binding
    {
        WeakRef<Transform> Target;
        WeakRef<Component> ColorOwner;
        Vector4* Color = nullptr;
        // The Euler angles last sampled for the target and their rotation, as made and normalised, made again only
        // when the angles change (never equal at first: NaN equals nothing).
        Vector4 Angles{std::numeric_limits<float>::quiet_NaN()};
        Quaternion Rotation = IdentityRotation;
        Quaternion UnitRotation = IdentityRotation;
        // The values last posed (blended) for the target: a pose that cannot have changed is not sampled again but
        // still written over whatever another writer left. PosedTurn is the rotation written, PosedUnitTurn as the
        // transform keeps it.
        Vector3 PosedPosition{0.0f};
        Quaternion PosedTurn = IdentityRotation;
        Quaternion PosedUnitTurn = IdentityRotation;
        Vector3 PosedScale{1.0f};
        Vector4 PosedColor{1.0f};
        // The target's own change stamp once the posed values were last written to it or found there.
        std::uint64_t PosedStamp = 0;
        // Where the last samples of the track's position, rotation, scale and colour curves fell.
        std::uint32_t Cursors[4] = {0, 0, 0, 0};
    };

    struct Pose
    {
        Vector3 Position{0.0f};
        Quaternion Rotation = IdentityRotation;
        Vector3 Scale{1.0f};
        Vector4 Color{1.0f};
    };

    // A frame plays at most this many passes of clips; the rest of an absurdly long step is dropped rather than
    // spinning through tiny loops.
    static constexpr int MaxPassesPerFrame = 1000;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Sets a parameter; a new value has the transitions checked again.
    void SetValue(int index, float value);
    int ParameterIndex(int id, AnimatorController::ParameterType type) const;
    int StateIndex(int stateId) const;
    void EnterState(int index, float fadeSeconds);
    float StateRate(const AnimatorController::State& state) const;
    bool ConditionsHold(const AnimatorController::Transition& transition) const;
    bool TakeTransition(bool atPassEnd);
    void Advance(float seconds);
    // Fires the events of the current pass before `until` (up to and including it when inclusive); false when a
    // receiver started a state meanwhile, which ends this frame's advance.
    bool FireEvents(const AnimationClip& clip, float until, bool inclusive);
    void ApplyPose();
    // Samples the track at _time, blended by weight, into the binding's posed values.
    void SamplePose(const AnimationClip::Track& track, const Pose& from, float weight, Binding& binding) const;
    std::span<Binding> BindingsOf(int state);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<float> _values;
    int _state = -1;
    float _time = 0.0f;
    std::size_t _nextEvent = 0;
    bool _finished = false;
    // Counts state entries, so that the advance notices a Play made by an event receiver.
    std::uint32_t _entries = 0;
    float _fadeDuration = 0.0f;
    float _fadeElapsed = 0.0f;
    // Whether the playing state's transitions were checked, none holding, since the parameters changed, the state was
    // entered or it finished: until one of those happens the check would find the same, so a frame skips it.
    bool _transitionsChecked = false;
    bool _bound = false;
    // One binding per track of each state's clip, state after state; a state's run starts at its entry of
    // _stateBindings. Sized when the controller is set (so a copy made at a scene load brings its own) and filled in
    // place by Rebind, which therefore allocates nothing.
    std::vector<Binding> _bindings;
    std::vector<std::size_t> _stateBindings;
    std::vector<Pose> _fadeFrom;
    // Per state: whether every curve of its clip has a single key, and so one value throughout.
    std::vector<bool> _constantStates;
    // The state and time posed last; -1 after a rebind.
    int _posedState = -1;
    float _posedTime = 0.0f;
    mutable std::vector<int> _reportedIds;
};
