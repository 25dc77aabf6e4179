/*
 * Test component that turns the engine's hook calls into lines of text, all going through Note to
 * a list the test owns, so that one comparison checks the order of calls across several objects.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <string>
#include <vector>

// Records every hook it receives as "<object>.<Hook>" into a shared list, and can run an action in a chosen hook.
class HookRecorder : public ComponentOf<HookRecorder>
{
public:
    explicit HookRecorder(std::vector<std::string>& record) : _record(&record) {}

    std::function<void(HookRecorder&)> OnUpdateAction;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override
    {
        Note("Update");
        if (OnUpdateAction)
        {
            // Moved to a local first, so that the action may assign OnUpdateAction without
            // destroying the callable that is running.
            auto action = std::move(OnUpdateAction);
            action(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { _record->push_back(GetGameObject().Name() + "." + hook); }
    // Not owned: the list must outlive the component, whose last line comes from OnDestroy.
    std::vector<std::string>* _record;
};
