/*
 * Runs a state machine over animation clips and writes the sampled pose to the transforms and
 * colours of a subtree. SetController sizes the per-state tables and resets playback, Rebind fills
 * the bindings with their targets, and LateUpdate then drives each frame: transitions first, then
 * Advance for the clock and events, then ApplyPose. Parameter setters only change _values, which
 * the next transition check reads. A state is entered through EnterState alone, so the clock,
 * event cursor, fade and entry count change together. The controller is shared and const; what
 * changes during play lives in the animator.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimatedColor.h"
#include "engine/animation/AnimationEventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace
{
// The rotation Quaternion(radians) makes, but a turn of 0 about an axis (most keys turn about one) spares that axis's
// sine and cosine, exactly 0 and 1.
Quaternion FromEulerDegrees(const Vector4& degrees)
{
    const Vector3 half = glm::radians(Vector3(degrees)) * 0.5f;
    Vector3 c(1.0f);
    Vector3 s(0.0f);
    for (int axis = 0; axis < 3; ++axis)
    {
        if (half[axis] != 0.0f)
        {
            c[axis] = std::cos(half[axis]);
            s[axis] = std::sin(half[axis]);
        }
    }
    // The constructor takes w, x, y, z. A turn of 90 degrees about z alone gives c.z = s.z = 0.707
    // and leaves the other cosines 1 and sines 0, so the result is (0.707, 0, 0, 0.707).
    return Quaternion(c.x * c.y * c.z + s.x * s.y * s.z, s.x * c.y * c.z - c.x * s.y * s.z,
                      c.x * s.y * c.z + s.x * c.y * s.z, c.x * c.y * s.z - s.x * s.y * c.z);
}
} // namespace

// All parameter types share the float array _values: a bool is kept as 1 or 0, and ConditionsHold
// tests it against zero.
void Animator::SetBool(int id, bool value)
{
    if (const int index = ParameterIndex(id, AnimatorController::ParameterType::Bool); index >= 0)
    {
        SetValue(index, value ? 1.0f : 0.0f);
    }
}

bool Animator::GetBool(int id) const
{
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Bool);
    return index >= 0 && _values[index] != 0.0f;
}

void Animator::SetFloat(int id, float value)
{
    if (const int index = ParameterIndex(id, AnimatorController::ParameterType::Float); index >= 0)
    {
        SetValue(index, value);
    }
}

float Animator::GetFloat(int id) const
{
    const int index = ParameterIndex(id, AnimatorController::ParameterType::Float);
    return index >= 0 ? _values[index] : 0.0f;
}

// Setting a trigger that is still set changes nothing, so two calls before a transition are
// consumed as one.
void Animator::SetTrigger(int id)
{
    if (const int index = ParameterIndex(id, AnimatorController::ParameterType::Trigger); index >= 0)
    {
        SetValue(index, 1.0f);
    }
}

void Animator::ResetTrigger(int id)
{
    if (const int index = ParameterIndex(id, AnimatorController::ParameterType::Trigger); index >= 0)
    {
        SetValue(index, 0.0f);
    }
}

void Animator::SetValue(int index, float value)
{
    // An equal value leaves the flag alone, so setting the same parameter every frame does not
    // force a new transition check.
    if (_values[index] != value)
    {
        _values[index] = value;
        _transitionsChecked = false;
    }
}

void Animator::Play(int stateId)
{
    if (const int index = StateIndex(stateId); index >= 0)
    {
        // A valid index implies a controller, since StateIndex returns -1 without one.
        EnterState(index, _controller->States[index].BlendIn);
    }
}

void Animator::Play(std::string_view stateName)
{
    // Looks the name up directly rather than through StateIndex, so that the error can show the
    // name instead of its hash.
    const int index = _controller ? _controller->FindState(StringToHash(stateName)) : -1;
    if (index < 0)
    {
        Log::Error("Animator on \"{}\" has no state \"{}\"", GetGameObject().Name(), stateName);
        return;
    }
    EnterState(index, _controller->States[index].BlendIn);
}

void Animator::CrossFade(int stateId, float seconds)
{
    if (const int index = StateIndex(stateId); index >= 0)
    {
        // A negative duration counts as 0, which EnterState treats as a cut without blending.
        EnterState(index, std::max(seconds, 0.0f));
    }
}

bool Animator::HasState(int stateId) const
{
    return _controller && _controller->FindState(stateId) >= 0;
}

int Animator::CurrentStateId() const
{
    // _state stays -1 from SetController until the first LateUpdate or Play, and the id is 0 for
    // that time too.
    return _controller && _state >= 0 ? _controller->States[_state].Id : 0;
}

void Animator::Rebind()
{
    _bound = true;
    // Forces the next ApplyPose to sample: the bindings are about to lose their posed values, and
    // the defaults must not be written as a still pose.
    _posedState = -1;
    if (!_controller)
    {
        return;
    }
    // Starting from empty bindings means that a track whose path is no longer found drops its old
    // target. The NaN angles also return, so each rotation is made afresh.
    std::fill(_bindings.begin(), _bindings.end(), Binding{});
    for (std::size_t index = 0; index < _controller->States.size(); ++index)
    {
        const AnimatorController::State& state = _controller->States[index];
        const std::span<Binding> bindings = BindingsOf(static_cast<int>(index));
        for (std::size_t i = 0; i < state.Clip.Tracks.size(); ++i)
        {
            const AnimationClip::Track& track = state.Clip.Tracks[i];
            Transform* target = GetTransform().Find(track.Path);
            if (!target)
            {
                Log::Error("Animator on \"{}\": the state \"{}\" animates \"{}\", which is not in its subtree",
                           GetGameObject().Name(), state.Name, track.Path);
                // The binding keeps its empty Target and null Color, which EnterState and
                // ApplyPose check, so the other tracks of the state still play.
                continue;
            }
            bindings[i].Target = target;
            if (!track.Color.empty())
            {
                // Color is a raw pointer that does not keep its owner alive, so the places that
                // follow it test ColorOwner as well.
                bindings[i].Color = AnimatedColor::Find(target->GetGameObject(), bindings[i].ColorOwner);
                if (!bindings[i].Color)
                {
                    Log::Error("Animator on \"{}\": the state \"{}\" animates the colour of \"{}\", which has none",
                               GetGameObject().Name(), state.Name, target->GetGameObject().Name());
                }
            }
        }
    }
}

std::span<Animator::Binding> Animator::BindingsOf(int state)
{
    const auto index = static_cast<std::size_t>(state);
    // States with 2, 0 and 3 tracks give _stateBindings {0, 2, 2, 5}: state 2 starts at 2 and has
    // 5 - 2 = 3 bindings. The extra last entry makes index + 1 valid for the last state.
    return std::span<Binding>(_bindings).subspan(_stateBindings[index],
                                                 _stateBindings[index + 1] - _stateBindings[index]);
}

void Animator::OnCloned(const CloneMap& map)
{
    ComponentOf<Animator>::OnCloned(map);
    if (_controller)
    {
        Rebind();
    }
}

void Animator::LateUpdate()
{
    if (!Enabled || !_controller)
    {
        return;
    }
    // Binding comes before entering the default state and posing, both of which work on the
    // bindings.
    if (!_bound)
    {
        Rebind();
    }
    // Skipped when a Play before the first frame has already chosen a state.
    if (_state < 0)
    {
        EnterState(_controller->DefaultStateIndex, 0.0f);
    }
    if (!_transitionsChecked)
    {
        // A transition taken here leaves the flag false, so the new state's transitions are
        // checked next frame. When none holds, the check is skipped until something resets the
        // flag.
        _transitionsChecked = !TakeTransition(false);
    }
    const float step = Time::DeltaTime() * std::max(Speed, 0.0f);
    // The fade runs on animator time, not the state's own rate, so a state with rate 0 still
    // blends in. Adding the step before Advance lets a fade that starts inside Advance begin at 0
    // instead of being charged the whole step.
    _fadeElapsed += step;
    Advance(step);
    ApplyPose();
}

// The controller must not be null, and its transitions and conditions must already hold resolved
// indices, which are used later without a check.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    _controller = std::move(controller);
    _values.clear();
    for (const AnimatorController::Parameter& parameter : _controller->Parameters)
    {
        _values.push_back(parameter.Type == AnimatorController::ParameterType::Float ? parameter.DefaultFloat
                          : parameter.DefaultBool                                    ? 1.0f
                                                                                     : 0.0f);
    }
    // Builds running totals of the track counts, with a leading 0, for BindingsOf.
    _stateBindings.assign(1, 0);
    _constantStates.clear();
    std::size_t mostTracks = 0;
    for (const AnimatorController::State& state : _controller->States)
    {
        _stateBindings.push_back(_stateBindings.back() + state.Clip.Tracks.size());
        mostTracks = std::max(mostTracks, state.Clip.Tracks.size());
        // Empty curves count as constant, and so does a state without tracks.
        _constantStates.push_back(std::all_of(state.Clip.Tracks.begin(), state.Clip.Tracks.end(),
                                              [](const AnimationClip::Track& track)
                                              {
                                                  return track.Position.size() <= 1 && track.Rotation.size() <= 1 &&
                                                         track.Scale.size() <= 1 && track.Color.size() <= 1;
                                              }));
    }
    _bindings.assign(_stateBindings.back(), Binding{});
    // Only one fade runs at a time, so one buffer as long as the largest state's track list serves
    // them all.
    _fadeFrom.assign(mostTracks, Pose{});
    // Has the next LateUpdate enter the default state, unless Play picks one first. EnterState
    // resets the clock, event cursor and finished flag, so they are not cleared here.
    _state = -1;
    _fadeDuration = 0.0f;
    _bound = false;
    _posedState = -1;
    _transitionsChecked = false;
}

// Returns an index only when both id and type match, so callers can use it on _values without
// another check; otherwise -1.
int Animator::ParameterIndex(int id, AnimatorController::ParameterType type) const
{
    const int index = _controller ? _controller->FindParameter(id) : -1;
    if (index >= 0 && _controller->Parameters[index].Type == type)
    {
        return index;
    }
    // An id is reported once whatever the reason, so a second mistake with the same id, such as
    // another wrong type, stays silent. The list is mutable because the const getters report
    // through here too.
    if (std::find(_reportedIds.begin(), _reportedIds.end(), id) == _reportedIds.end())
    {
        _reportedIds.push_back(id);
        if (index < 0)
        {
            Log::Error("Animator on \"{}\" has no {} parameter with id {}", GetGameObject().Name(),
                       AnimatorController::TypeName(type), id);
        }
        else
        {
            Log::Error("Animator on \"{}\": the parameter \"{}\" is a {}, not a {}", GetGameObject().Name(),
                       _controller->Parameters[index].Name,
                       AnimatorController::TypeName(_controller->Parameters[index].Type),
                       AnimatorController::TypeName(type));
        }
    }
    return -1;
}

int Animator::StateIndex(int stateId) const
{
    const int index = _controller ? _controller->FindState(stateId) : -1;
    if (index < 0)
    {
        // Logged on every call, unlike unknown parameters.
        Log::Error("Animator on \"{}\" has no state with id {}", GetGameObject().Name(), stateId);
    }
    return index;
}

void Animator::EnterState(int index, float fadeSeconds)
{
    _state = index;
    _time = 0.0f;
    _nextEvent = 0;
    _finished = false;
    _transitionsChecked = false;
    // FireEvents compares this count, so even a restart of the playing state is noticed, which
    // comparing _state would miss.
    ++_entries;
    // Cleared before the early return so that a cut also ends a fade still running.
    _fadeDuration = 0.0f;
    // Blending starts from the pose as it stands, so it needs the animated objects.
    if (fadeSeconds <= 0.0f || !_bound)
    {
        return;
    }
    _fadeDuration = fadeSeconds;
    _fadeElapsed = 0.0f;
    // Captures the objects the new state animates, as they stand now. Interrupting a fade
    // therefore starts from the half-blended pose, while objects that only the old state animated
    // stay where they are.
    const std::span<const Binding> bindings = BindingsOf(index);
    for (std::size_t i = 0; i < bindings.size(); ++i)
    {
        // For a target that is gone, the entry keeps old values; ApplyPose writes nothing for it,
        // so they do not show.
        if (const Transform* target = bindings[i].Target.Get())
        {
            _fadeFrom[i].Position = target->LocalPosition();
            _fadeFrom[i].Rotation = target->LocalRotation();
            _fadeFrom[i].Scale = target->LocalScale();
        }
        if (bindings[i].Color && bindings[i].ColorOwner)
        {
            _fadeFrom[i].Color = *bindings[i].Color;
        }
    }
}

float Animator::StateRate(const AnimatorController::State& state) const
{
    const float multiplier = state.SpeedParameterIndex >= 0 ? _values[state.SpeedParameterIndex] : 1.0f;
    // Clips never run backwards: a negative product becomes 0, which halts the state. Speed 2 with
    // a parameter of 0.5 gives rate 1.
    return std::max(state.Speed * multiplier, 0.0f);
}

// All conditions must hold; a transition without any holds at once.
bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const
{
    for (const AnimatorController::Condition& condition : transition.Conditions)
    {
        const float value = _values[condition.ParameterIndex];
        bool holds = false;
        switch (condition.Mode)
        {
        case AnimatorController::ConditionMode::If:
            holds = value != 0.0f;
            break;
        case AnimatorController::ConditionMode::IfNot:
            holds = value == 0.0f;
            break;
        case AnimatorController::ConditionMode::Greater:
            holds = value > condition.Threshold;
            break;
        case AnimatorController::ConditionMode::Less:
            holds = value < condition.Threshold;
            break;
        }
        if (!holds)
        {
            return false;
        }
    }
    return true;
}

// Takes the first transition in list order that qualifies, so the order is the priority. True
// means a state was entered, possibly the same one again.
bool Animator::TakeTransition(bool atPassEnd)
{
    for (const AnimatorController::Transition& transition : _controller->States[_state].Transitions)
    {
        // An exit-time transition waits for a pass to end, but stays open after a non-looping clip
        // has finished, so its conditions may come true later.
        if ((transition.HasExitTime && !atPassEnd && !_finished) || !ConditionsHold(transition))
        {
            continue;
        }
        // Only the transition taken consumes its triggers; one that fails a condition leaves them
        // set. Writing _values directly is enough, since EnterState resets the checked flag.
        for (const AnimatorController::Condition& condition : transition.Conditions)
        {
            if (_controller->Parameters[condition.ParameterIndex].Type == AnimatorController::ParameterType::Trigger)
            {
                _values[condition.ParameterIndex] = 0.0f;
            }
        }
        EnterState(transition.ToIndex, transition.Duration);
        return true;
    }
    return false;
}

void Animator::Advance(float seconds)
{
    // The state is fetched anew in each round because a transition may have changed it. With
    // Length 1, rate 2, _time 0.75 and a step of 0.5, end is 1.75 and 0.75 / 2 = 0.375 seconds
    // remain; a looping clip then runs on to 0.75.
    for (int passes = 0; seconds > 0.0f && passes < MaxPassesPerFrame; ++passes)
    {
        const AnimatorController::State& state = _controller->States[_state];
        const float rate = StateRate(state);
        // Also keeps the division by rate below valid. A finished clip stays at its length and so
        // holds its last pose.
        if (rate <= 0.0f || _finished)
        {
            return;
        }
        const float length = state.Clip.Length;
        const float end = _time + seconds * rate;
        if (end < length)
        {
            // Set before the events fire, so receivers that ask for the state time see the new
            // one.
            _time = end;
            // Most frames have no event left in the pass.
            if (_nextEvent < state.Clip.Events.size())
            {
                FireEvents(state.Clip, end, false);
            }
            return;
        }
        // The pass ends within this step: the rest of the step goes on in the next pass or the next state.
        seconds = (end - length) / rate;
        _time = length;
        if (!FireEvents(state.Clip, length, true))
        {
            // A receiver has started a state whose clock EnterState set to 0; the rest of the step
            // is dropped and that state is posed from its start.
            return;
        }
        // Transitions are tried before looping, so one that holds wins over another pass.
        if (TakeTransition(true))
        {
            continue;
        }
        if (!state.Clip.Loop)
        {
            _finished = true;
            // Finishing opens the exit-time transitions to LateUpdate's check, so an earlier
            // result no longer counts.
            _transitionsChecked = false;
            return;
        }
        _time = 0.0f;
        _nextEvent = 0;
    }
}

bool Animator::FireEvents(const AnimationClip& clip, float until, bool inclusive)
{
    const std::uint32_t entries = _entries;
    const std::vector<std::unique_ptr<Component>>& components = GetGameObject().Components();
    // An event exactly at until waits for the next advance unless inclusive, and so fires once
    // rather than in both frames. Inclusive is used at the end of a pass, where an event at the
    // clip's full length has no later chance.
    while (_nextEvent < clip.Events.size() &&
           (clip.Events[_nextEvent].Time < until || (inclusive && clip.Events[_nextEvent].Time <= until)))
    {
        // The cursor moves on before the receivers run: if one starts a state, EnterState's reset
        // to 0 must stand, or that state would lose its first event.
        const AnimationEvent& fired = clip.Events[_nextEvent++];
        // By index: a receiver may add components to the object.
        for (std::size_t i = 0; i < components.size(); ++i)
        {
            auto* listener = dynamic_cast<AnimationEventListener*>(components[i].get());
            if (listener && components[i]->IsActiveAndEnabled())
            {
                listener->OnAnimationEvent(fired);
                if (_entries != entries)
                {
                    // Remaining listeners do not get this event, and the old clip's later events
                    // are not fired.
                    return false;
                }
            }
        }
    }
    return true;
}

void Animator::ApplyPose()
{
    const AnimationClip& clip = _controller->States[_state].Clip;
    const std::span<Binding> bindings = BindingsOf(_state);
    // A fade of 0.2 seconds that is 0.05 in gives weight 0.25. Without a fade the weight is 1, and
    // the contents of _fadeFrom have no effect.
    const float weight = _fadeDuration > 0.0f ? std::min(_fadeElapsed / _fadeDuration, 1.0f) : 1.0f;
    // Out of a fade, the state posed last at the same time, or one whose curves each have a single key, gives the pose
    // posed then.
    const bool still = _fadeDuration <= 0.0f && _posedState == _state &&
                       (_posedTime == _time || _constantStates[static_cast<std::size_t>(_state)]);
    // A property is written only when its value changes, so that a pose at rest leaves the transforms' change
    // stamps, and the world matrices and physics sync kept behind them, alone.
    for (std::size_t i = 0; i < bindings.size(); ++i)
    {
        const AnimationClip::Track& track = clip.Tracks[i];
        Binding& binding = bindings[i];
        if (!still)
        {
            SamplePose(track, _fadeFrom[i], weight, binding);
        }
        Transform* target = binding.Target.Get();
        // A still pose is already in place on a target that nothing has changed since it was posed.
        if (target && (!still || binding.PosedStamp != target->OwnChangeStamp()))
        {
            if (!track.Position.empty() && binding.PosedPosition != target->LocalPosition())
            {
                target->SetLocalPosition(binding.PosedPosition);
            }
            // Compared in normalised form, as the transform keeps it; the raw rotation could
            // differ by rounding and be written again every frame.
            if (!track.Rotation.empty() && binding.PosedUnitTurn != target->LocalRotation())
            {
                target->SetLocalRotation(binding.PosedTurn);
            }
            if (!track.Scale.empty() && binding.PosedScale != target->LocalScale())
            {
                target->SetLocalScale(binding.PosedScale);
            }
            // Read after the setters, which change the stamp, so that the animator's own writes do
            // not look like another writer's next frame.
            binding.PosedStamp = target->OwnChangeStamp();
        }
        // Colours have no change stamp to compare, so they are written every frame, even for a
        // still pose.
        if (!track.Color.empty() && binding.Color && binding.ColorOwner)
        {
            *binding.Color = binding.PosedColor;
        }
    }
    _posedState = _state;
    _posedTime = _time;
    // The fade ends only after a pose at full weight has been written, so the posed values kept
    // for a still pose are free of blending.
    if (weight >= 1.0f)
    {
        _fadeDuration = 0.0f;
    }
}

void Animator::SamplePose(const AnimationClip::Track& track, const Pose& from, float weight, Binding& binding) const
{
    if (!track.Position.empty())
    {
        binding.PosedPosition =
            glm::mix(from.Position, Vector3(AnimationClip::Sample(track.Position, _time, binding.Cursors[0])), weight);
    }
    if (!track.Rotation.empty())
    {
        const Vector4 angles = AnimationClip::Sample(track.Rotation, _time, binding.Cursors[1]);
        // Skips the trigonometry and normalising while the angles stand still, as between two
        // equal keys.
        if (angles != binding.Angles)
        {
            binding.Angles = angles;
            binding.Rotation = FromEulerDegrees(angles);
            binding.UnitRotation = glm::normalize(binding.Rotation);
        }
        if (weight < 1.0f)
        {
            // The slerp takes the shorter way round: about one axis, a fade from 350 degrees to 10
            // passes through 0, not 180.
            binding.PosedTurn = glm::slerp(from.Rotation, binding.Rotation, weight);
            binding.PosedUnitTurn = glm::normalize(binding.PosedTurn);
        }
        else
        {
            binding.PosedTurn = binding.Rotation;
            binding.PosedUnitTurn = binding.UnitRotation;
        }
    }
    if (!track.Scale.empty())
    {
        binding.PosedScale =
            glm::mix(from.Scale, Vector3(AnimationClip::Sample(track.Scale, _time, binding.Cursors[2])), weight);
    }
    if (!track.Color.empty())
    {
        binding.PosedColor =
            glm::mix(from.Color, AnimationClip::Sample(track.Color, _time, binding.Cursors[3]), weight);
    }
}

void Animator::Describe(FieldSet<Animator>& fields)
{
    fields.Field("Speed", &Animator::Speed);
    fields.Field("Enabled", &Animator::Enabled);
    fields.Custom("Controller",
                  [](Animator& animator, const nlohmann::json& value, const std::string& place,
                     const FieldContext& context) -> std::optional<std::string>
                  {
                      // Built in a local and handed over only once Read and Resolve have both
                      // succeeded, so an error leaves the animator's current controller and
                      // playback untouched.
                      AnimatorController controller;
                      if (auto error = FieldSet<AnimatorController>::Of().Read(controller, value, place, context))
                      {
                          return error;
                      }
                      if (auto error = controller.Resolve(place, context))
                      {
                          return error;
                      }
                      animator.SetController(std::make_shared<const AnimatorController>(std::move(controller)));
                      return std::nullopt;
                  });
}
