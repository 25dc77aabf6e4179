/*
 * Asks CacheManager each frame why saving fails and copies the answer to the label, with an empty
 * reason meaning that saves succeed.
 */
#include "game/presentation/SaveFailureText.h"

#include "game/core/CacheManager.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/LabelText.h"

void SaveFailureText::Start()
{
    _label = GetGameObject().GetComponent<Label>();
    if (!_label)
    {
        AuthoringError::Report(*this, "SaveFailureText", "no Label on its object; a failed save is not shown");
        return;
    }
    _label->Text.clear();
}

void SaveFailureText::Update()
{
    const std::string_view reason = CacheManager::SaveFailure();
    if (reason == _shownReason || !_label)
    {
        return;
    }
    // Kept as a string of its own, since the view does not own its characters and the next frame
    // compares against them.
    _shownReason = reason;
    if (reason.empty())
    {
        _label->Text.clear();
    }
    else
    {
        LabelText::Set(_label.Get(), "Progress cannot be saved: {}", reason);
    }
}

void SaveFailureText::Describe(FieldSet<SaveFailureText>& /*fields*/) {}
