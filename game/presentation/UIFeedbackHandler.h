#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

class Label;

// A label that shows a text for a limited time of game time (the HUD's pin-group feedback), then clears itself.
class UIFeedbackHandler : public ComponentOf<UIFeedbackHandler>
{
public:
    // Without a label the handler does nothing.
    WeakRef<Label> FeedbackLabel;
    // Seconds of game time a text stays.
    float ExpirationTime = 1.0f;
    // Texts for ShowRandomFeedbackLabel.
    std::vector<std::string> LabelList;

    void Start() override;
    // Runs only while a text is on.
    void Update() override;

    // Shows text and restarts the full ExpirationTime.
    void ShowText(const std::string& text);
    // Shows an entry of LabelList picked uniformly at random; an empty list leaves the label as it is. For scene
    // bindings.
    void ShowRandomFeedbackLabel();
    // Restarts the timer on the text as it stands.
    void ActivateFeedbackLabel();
    void DeactivateFeedbackLabel();

    bool IsTextOn() const { return _isTextOn; }

    static void Describe(FieldSet<UIFeedbackHandler>& fields);

private:
    bool _isTextOn = false;
    float _currentTime = 0.0f;
};
