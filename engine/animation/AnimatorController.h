#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/core/FieldSet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What an Animator plays: its parameters, its states (a clip each) and the transitions between them. Read from
// content once and shared, unchanged, by every copy of the animator; the values of the parameters and the playing
// state belong to each Animator.
//
// In content (the "Controller" of an Animator):
//   { "DefaultState": "Idle",
//     "Parameters": [ { "Name": "bounce", "Type": "Bool" }, { "Name": "rotate", "Type": "Float", "DefaultFloat": 1 },
//                     { "Name": "scroll", "Type": "Trigger" } ],
//     "States": [ { "Name": "Idle", "Clip": { ... },
//                   "Transitions": [ { "To": "Bounce", "Duration": 0.1,
//                                      "Conditions": [ { "Parameter": "bounce", "Mode": "If" } ] } ] },
//                 { "Name": "Roll", "SpeedParameter": "rotate", "Clip": { ... } } ] }
// DefaultState is the first state when left out. Names are turned into ids with Animator::StringToHash.
class AnimatorController
{
public:
    enum class ParameterType
    {
        Bool,
        Float,
        Trigger
    };

    // If: a bool or trigger is set; IfNot: a bool is clear; Greater / Less: a float compared with the threshold.
    enum class ConditionMode
    {
        If,
        IfNot,
        Greater,
        Less
    };

    struct Parameter
    {
        std::string Name;
        ParameterType Type = ParameterType::Float;
        float DefaultFloat = 0.0f;
        bool DefaultBool = false;
        int Id = 0;

        static void Describe(FieldSet<Parameter>& fields);
    };

    struct Condition
    {
        std::string Parameter;
        ConditionMode Mode = ConditionMode::If;
        float Threshold = 0.0f;
        int ParameterIndex = -1;

        static void Describe(FieldSet<Condition>& fields);
    };

    // Taken when all conditions hold; one with HasExitTime also waits for the end of a pass of the state's clip (a
    // once-clip that has ended stays at its end, so the transition is taken as soon as its conditions hold). Taking
    // it consumes the triggers among its conditions and cross-fades over Duration seconds.
    struct Transition
    {
        std::string To;
        bool HasExitTime = false;
        float Duration = 0.0f;
        std::vector<Condition> Conditions;
        int ToIndex = -1;

        static void Describe(FieldSet<Transition>& fields);
    };

    struct State
    {
        std::string Name;
        // The clip's rate, times the value of the float parameter SpeedParameter when one is named.
        float Speed = 1.0f;
        std::string SpeedParameter;
        // Seconds over which the state blends in from the current pose when it is played by name or id.
        float BlendIn = 0.0f;
        AnimationClip Clip;
        std::vector<Transition> Transitions;
        int Id = 0;
        int SpeedParameterIndex = -1;

        static void Describe(FieldSet<State>& fields);
    };

    std::string DefaultState;
    std::vector<Parameter> Parameters;
    std::vector<State> States;
    int DefaultStateIndex = 0;

    static const char* TypeName(ParameterType type);

    // Index of the parameter or state with that id, or -1.
    int FindParameter(int id) const;
    int FindState(int id) const;

    // Turns names into ids and indices and checks that they all resolve, that ids are unique, and each clip. place
    // is the controller's place in its file.
    std::optional<std::string> Resolve(const std::string& place, const FieldContext& context);

    static void Describe(FieldSet<AnimatorController>& fields);

private:
    int FindParameterNamed(std::string_view name) const;
    std::optional<std::string> ResolveTransition(Transition& transition, const std::string& place,
                                                 const FieldContext& context) const;
};
