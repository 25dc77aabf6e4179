#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <string>

class Label;

// The label on its own object tells the player, while saving fails, that progress cannot be saved and why ("Progress
// cannot be saved: the disk is full"); it is empty while saves succeed.
class SaveFailureText : public ComponentOf<SaveFailureText>
{
public:
    // Finds the label (a missing one is reported once).
    void Start() override;
    // Rewrites the text only when the reason changes.
    void Update() override;

    // Nothing to author: the label is the one on the component's object.
    static void Describe(FieldSet<SaveFailureText>& fields);

private:
    WeakRef<Label> _label;
    std::string _shownReason;
};
