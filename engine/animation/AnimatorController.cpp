/*
 * Checks a controller read from content and links it up, so that names become ids and vector
 * positions. The Describe functions list which members content may set; Resolve then fills in the
 * derived ones, parameters first because states and conditions refer to them, then states, then
 * transitions, then the default state. It stops at the first problem and returns its message with
 * the place, leaving earlier results written, so a controller is ready only after Resolve returns
 * nullopt. The stored indices are positions in Parameters and States, so reordering either vector
 * afterwards makes them wrong.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/Animator.h"
#include "engine/animation/RecordFields.h"

namespace
{
// Two names that hash alike cannot be told apart by their ids.
std::string SameId(const char* kind, const std::string& name, const std::string& earlier)
{
    // Equal names are a plain duplicate; different names mean their hashes collide, so the message
    // gives both and the author can rename one.
    return name == earlier ? fmt::format("a second {} named \"{}\"", kind, name)
                           : fmt::format("\"{}\" has the same id as the {} \"{}\"", name, kind, earlier);
}

bool ModeFits(AnimatorController::ConditionMode mode, AnimatorController::ParameterType type)
{
    switch (mode)
    {
    // Bool and Trigger both pass here, while IfNot below takes a Bool alone: a trigger can be
    // tested for being set but not for being clear.
    case AnimatorController::ConditionMode::If:
        return type != AnimatorController::ParameterType::Float;
    case AnimatorController::ConditionMode::IfNot:
        return type == AnimatorController::ParameterType::Bool;
    case AnimatorController::ConditionMode::Greater:
    case AnimatorController::ConditionMode::Less:
        return type == AnimatorController::ParameterType::Float;
    }
    // Reached only by a value outside the enum, which then fits no type. With no default label, a
    // compiler can warn when a new mode is left out of the switch.
    return false;
}

// A linear search on whichever member key points to, so ids and names share one loop. The first
// match wins. Value is a separate type from Key so that a string_view can be compared with a
// std::string without building a string.
template <typename Item, typename Key, typename Value>
int IndexOf(const std::vector<Item>& items, Key Item::*key, const Value& value)
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].*key == value)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

const char* AnimatorController::TypeName(ParameterType type)
{
    switch (type)
    {
    case ParameterType::Bool:
        return "Bool";
    case ParameterType::Float:
        return "Float";
    case ParameterType::Trigger:
        return "Trigger";
    }
    return "?";
}

// Finds nothing useful until Resolve has set the ids; before that they all hold their initial 0.
int AnimatorController::FindParameter(int id) const
{
    return IndexOf(Parameters, &Parameter::Id, id);
}

int AnimatorController::FindState(int id) const
{
    return IndexOf(States, &State::Id, id);
}

int AnimatorController::FindParameterNamed(std::string_view name) const
{
    return IndexOf(Parameters, &Parameter::Name, name);
}

std::optional<std::string> AnimatorController::Resolve(const std::string& place, const FieldContext& context)
{
    for (std::size_t p = 0; p < Parameters.size(); ++p)
    {
        Parameter& parameter = Parameters[p];
        const std::string parameterPlace = fmt::format("{}/Parameters/{}", place, p);
        if (parameter.Name.empty())
        {
            return context.Fail(parameterPlace, "expected a Name");
        }
        parameter.Id = Animator::StringToHash(parameter.Name);
        // The parameter has just been given its id, so the search always finds something: its own
        // index p, or a smaller one if an earlier parameter shares the id. With ids 7, 9, 7 the
        // third search returns 0 rather than 2 and fails. Later entries, whose ids are not set
        // yet, are never reached.
        if (const int earlier = FindParameter(parameter.Id); earlier != static_cast<int>(p))
        {
            return context.Fail(parameterPlace, SameId("parameter", parameter.Name, Parameters[earlier].Name));
        }
    }
    // A controller without parameters is fine, but one without states is not: the default index of
    // 0 chosen at the end relies on this check.
    if (States.empty())
    {
        return context.Fail(place, "expected at least one state in States");
    }
    for (std::size_t s = 0; s < States.size(); ++s)
    {
        State& state = States[s];
        const std::string statePlace = fmt::format("{}/States/{}", place, s);
        if (state.Name.empty())
        {
            return context.Fail(statePlace, "expected a Name");
        }
        state.Id = Animator::StringToHash(state.Name);
        if (const int earlier = FindState(state.Id); earlier != static_cast<int>(s))
        {
            return context.Fail(statePlace, SameId("state", state.Name, States[earlier].Name));
        }
        if (state.Speed < 0.0f || state.BlendIn < 0.0f)
        {
            return context.Fail(statePlace, "expected a Speed and a BlendIn of 0 or more");
        }
        // Set again on each call, so that -1 reliably means the state's Speed is used alone.
        state.SpeedParameterIndex = -1;
        if (!state.SpeedParameter.empty())
        {
            state.SpeedParameterIndex = FindParameterNamed(state.SpeedParameter);
            // The index is tested first because -1 must not reach Parameters.
            if (state.SpeedParameterIndex < 0 || Parameters[state.SpeedParameterIndex].Type != ParameterType::Float)
            {
                return context.Fail(statePlace + "/SpeedParameter",
                                    fmt::format("\"{}\" names no Float parameter", state.SpeedParameter));
            }
        }
        if (auto error = state.Clip.Check(statePlace + "/Clip", context))
        {
            return error;
        }
    }
    // A second pass, so that state names are already known to be filled in and distinct: a To may
    // name a later state, can match only one, and fails when left empty.
    for (std::size_t s = 0; s < States.size(); ++s)
    {
        for (std::size_t t = 0; t < States[s].Transitions.size(); ++t)
        {
            if (auto error = ResolveTransition(States[s].Transitions[t],
                                               fmt::format("{}/States/{}/Transitions/{}", place, s, t), context))
            {
                return error;
            }
        }
    }
    // An empty name selects state 0; a name that is given must match, or the index becomes -1 and
    // is reported.
    DefaultStateIndex = DefaultState.empty() ? 0 : IndexOf(States, &State::Name, DefaultState);
    if (DefaultStateIndex < 0)
    {
        return context.Fail(place + "/DefaultState", fmt::format("\"{}\" names no state", DefaultState));
    }
    return std::nullopt;
}

// Const for the controller itself: the results go into the transition passed in, which Resolve
// takes from its own States.
std::optional<std::string> AnimatorController::ResolveTransition(Transition& transition, const std::string& place,
                                                                 const FieldContext& context) const
{
    transition.ToIndex = IndexOf(States, &State::Name, transition.To);
    if (transition.ToIndex < 0)
    {
        return context.Fail(place + "/To", fmt::format("\"{}\" names no state", transition.To));
    }
    if (transition.Duration < 0.0f)
    {
        return context.Fail(place + "/Duration", "expected a Duration of 0 or more");
    }
    // With no conditions and no exit time nothing would hold the transition back, and the state
    // would be left as soon as it was entered.
    if (transition.Conditions.empty() && !transition.HasExitTime)
    {
        return context.Fail(place, "expected Conditions or HasExitTime");
    }
    for (std::size_t c = 0; c < transition.Conditions.size(); ++c)
    {
        Condition& condition = transition.Conditions[c];
        const std::string conditionPlace = fmt::format("{}/Conditions/{}", place, c);
        condition.ParameterIndex = FindParameterNamed(condition.Parameter);
        if (condition.ParameterIndex < 0)
        {
            return context.Fail(conditionPlace + "/Parameter",
                                fmt::format("\"{}\" names no parameter", condition.Parameter));
        }
        // Safe to index now that -1 has been turned away. A Greater condition on the Bool
        // "bounce", for example, fails under a place ending in /Conditions/0/Mode when it comes
        // first.
        const ParameterType type = Parameters[condition.ParameterIndex].Type;
        if (!ModeFits(condition.Mode, type))
        {
            return context.Fail(conditionPlace + "/Mode",
                                fmt::format("this mode does not apply to the {} parameter \"{}\"", TypeName(type),
                                            condition.Parameter));
        }
    }
    return std::nullopt;
}

// Id is left out because it is derived from Name; the same goes for the index members of the other
// records below.
void AnimatorController::Parameter::Describe(FieldSet<Parameter>& fields)
{
    fields.Field("Name", &Parameter::Name);
    fields.Enum("Type", &Parameter::Type,
                {{"Bool", ParameterType::Bool}, {"Float", ParameterType::Float}, {"Trigger", ParameterType::Trigger}});
    fields.Field("DefaultFloat", &Parameter::DefaultFloat);
    fields.Field("DefaultBool", &Parameter::DefaultBool);
}

void AnimatorController::Condition::Describe(FieldSet<Condition>& fields)
{
    fields.Field("Parameter", &Condition::Parameter);
    fields.Enum("Mode", &Condition::Mode,
                {{"If", ConditionMode::If},
                 {"IfNot", ConditionMode::IfNot},
                 {"Greater", ConditionMode::Greater},
                 {"Less", ConditionMode::Less}});
    fields.Field("Threshold", &Condition::Threshold);
}

void AnimatorController::Transition::Describe(FieldSet<Transition>& fields)
{
    fields.Field("To", &Transition::To);
    fields.Field("HasExitTime", &Transition::HasExitTime);
    fields.Field("Duration", &Transition::Duration);
    RecordFields::List(fields, "Conditions", &Transition::Conditions);
}

void AnimatorController::State::Describe(FieldSet<State>& fields)
{
    fields.Field("Name", &State::Name);
    fields.Field("Speed", &State::Speed);
    fields.Field("SpeedParameter", &State::SpeedParameter);
    fields.Field("BlendIn", &State::BlendIn);
    RecordFields::Record(fields, "Clip", &State::Clip);
    RecordFields::List(fields, "Transitions", &State::Transitions);
}

void AnimatorController::Describe(FieldSet<AnimatorController>& fields)
{
    fields.Field("DefaultState", &AnimatorController::DefaultState);
    RecordFields::List(fields, "Parameters", &AnimatorController::Parameters);
    RecordFields::List(fields, "States", &AnimatorController::States);
}
