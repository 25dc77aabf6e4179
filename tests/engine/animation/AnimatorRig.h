#pragma once

#include "engine/animation/AnimationEventListener.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Records the animation events that reach its object, with the frame each arrived in.
struct EventSpy : ComponentOf<EventSpy>, AnimationEventListener
{
    struct Received
    {
        std::int64_t Frame;
        const AnimationEvent* Event;
    };
    std::vector<Received> Events;

    void OnAnimationEvent(const AnimationEvent& animationEvent) override
    {
        Events.push_back({Time::FrameCount(), &animationEvent});
    }

    // "A B | C" : the string parameters in arrival order, frames that delivered events separated by " | ".
    std::string Sequence() const
    {
        std::string text;
        for (std::size_t i = 0; i < Events.size(); ++i)
        {
            if (i > 0)
            {
                text += Events[i].Frame == Events[i - 1].Frame ? " " : " | ";
            }
            text += Events[i].Event->StringParameter;
        }
        return text;
    }
};

// A scene with the object "Rig" (the animator's object, with an EventSpy) and its child "Arm" (with a MeshRenderer),
// the animator read from JSON as content reads it.
class AnimatorRig
{
public:
    explicit AnimatorRig(const std::string& controller, const std::string& animatorFields = "")
    {
        _engine.LoadScene(
            [&](Scene& scene)
            {
                GameObject& rig = scene.CreateObject("Rig");
                scene.CreateObject("Arm", &rig.GetTransform()).AddComponent<MeshRenderer>();
                Animator& animator = rig.AddComponent<Animator>();
                rig.AddComponent<EventSpy>();
                const FieldContext context{"rig.json", &rig, nullptr};
                const auto fields = nlohmann::json::parse("{" + animatorFields + (animatorFields.empty() ? "" : ", ") +
                                                          "\"Controller\": " + controller + "}");
                if (auto error = FieldSet<Animator>::Of().Read(animator, fields, "", context))
                {
                    ADD_FAILURE() << *error;
                }
            });
    }

    Engine& GetEngine() { return _engine; }
    Animator& GetAnimator() { return *_engine.ActiveScene().FindFirst<Animator>(); }
    EventSpy& Spy() { return *_engine.ActiveScene().FindFirst<EventSpy>(); }
    Transform& Arm() { return *GetAnimator().GetTransform().Find("Arm"); }
    Vector4 ArmColor() { return Arm().GetGameObject().GetComponent<MeshRenderer>()->Color; }
    void Run(int frames, double seconds) { _engine.RunFrames(frames, seconds); }

private:
    Engine _engine;
};
