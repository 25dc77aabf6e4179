/*
 * Replaces a label's text once, in Start, with the string that belongs to the failure cause
 * reported by GameManager. The switch only picks a pointer to a content string, and a single check
 * after it decides whether anything is written.
 */
#include "game/presentation/FailureText.h"

#include "engine/ui/Label.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/presentation/AuthoringError.h"

void FailureText::Start()
{
    Label* label = GetGameObject().GetComponent<Label>();
    if (!label)
    {
        AuthoringError::Report(*this, "FailureText", "no Label on its object; the cause of a failure is not shown");
        return;
    }
    const GameManager* gameManager = Services::Instance()->GameManager();
    const std::string* text = nullptr;
    // An absent GameManager counts as no cause, which leaves the pointer null and the label
    // untouched.
    switch (gameManager ? gameManager->FailureCause() : FailureCause::None)
    {
    case FailureCause::Gutter:
        text = &gutterText;
        break;
    case FailureCause::Hole:
        text = &holeText;
        break;
    case FailureCause::Obstacle:
        text = &obstacleText;
        break;
    case FailureCause::None:
        break;
    }
    if (text && !text->empty())
    {
        label->Text = *text;
    }
}

void FailureText::Describe(FieldSet<FailureText>& fields)
{
    fields.Field("gutterText", &FailureText::gutterText);
    fields.Field("holeText", &FailureText::holeText);
    fields.Field("obstacleText", &FailureText::obstacleText);
}
