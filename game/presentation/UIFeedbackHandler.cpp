/*
 * Shows a text on a label and counts game time down until the label is cleared. Showing a text
 * sets the timer and wakes the per-frame hook; clearing it puts the hook back to idle.
 */
#include "game/presentation/UIFeedbackHandler.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"

void UIFeedbackHandler::Start()
{
    // Without a label the text never goes on; with one it is cleared here.
    SetHookIdle(UpdateHook, true);
    DeactivateFeedbackLabel();
}

void UIFeedbackHandler::Update()
{
    _currentTime -= Time::DeltaTime();
    // The test is strict, so a timer at exactly 0 keeps the text for one more frame. With
    // ExpirationTime 1 and frames of 0.25 s it runs 0.75, 0.5, 0.25, 0 and clears on the fifth
    // frame, at -0.25.
    if (_currentTime < 0.0f)
    {
        DeactivateFeedbackLabel();
    }
}

void UIFeedbackHandler::ShowText(const std::string& text)
{
    if (!FeedbackLabel)
    {
        return;
    }
    FeedbackLabel->Text = text;
    ActivateFeedbackLabel();
}

void UIFeedbackHandler::ShowRandomFeedbackLabel()
{
    if (!FeedbackLabel || LabelList.empty())
    {
        return;
    }
    ShowText(LabelList[static_cast<std::size_t>(Random::Range(0, static_cast<int>(LabelList.size())))]);
}

void UIFeedbackHandler::ActivateFeedbackLabel()
{
    _isTextOn = true;
    _currentTime = ExpirationTime;
    SetHookIdle(UpdateHook, false);
}

void UIFeedbackHandler::DeactivateFeedbackLabel()
{
    if (!FeedbackLabel)
    {
        return;
    }
    FeedbackLabel->Text.clear();
    _isTextOn = false;
    SetHookIdle(UpdateHook, true);
}

void UIFeedbackHandler::Describe(FieldSet<UIFeedbackHandler>& fields)
{
    fields.Field("FeedbackLabel", &UIFeedbackHandler::FeedbackLabel);
    fields.Field("ExpirationTime", &UIFeedbackHandler::ExpirationTime);
    fields.Field("LabelList", &UIFeedbackHandler::LabelList);
}
