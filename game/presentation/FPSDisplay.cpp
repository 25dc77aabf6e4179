/*
 * Copies three rates from an FPSCounter into labels every frame. Awake finds the counter, Start
 * either switches the object off or reports what is missing, and Update hands each rate to
 * Display, which sets both text and colour.
 */
#include "game/presentation/FPSDisplay.h"

#include "engine/animation/RecordFields.h"
#include "engine/core/DevelopmentBuild.h"
#include "game/core/DebugSettings.h"
#include "game/core/Services.h"
#include "game/presentation/AuthoringError.h"
#include "game/presentation/FPSCounter.h"
#include "game/presentation/LabelText.h"

#include <algorithm>

void FPSDisplay::Awake()
{
    fpsCounter = GetGameObject().GetComponent<FPSCounter>();
}

void FPSDisplay::Start()
{
    const Services* services = Services::Instance();
    if (!DevelopmentBuild::IsOn() || !services || !services->DebugSettings().ShowFPS)
    {
        GetGameObject().SetActive(false);
        return;
    }
    if (!fpsCounter)
    {
        AuthoringError::Report(*this, "FPSDisplay", "no FPSCounter on its object");
    }
    AuthoringError::CheckSet(highestFPSLabel, *this, "FPSDisplay", "highestFPSLabel");
    AuthoringError::CheckSet(averageFPSLabel, *this, "FPSDisplay", "averageFPSLabel");
    AuthoringError::CheckSet(lowestFPSLabel, *this, "FPSDisplay", "lowestFPSLabel");
}

void FPSDisplay::Update()
{
    const FPSCounter* counter = fpsCounter.Get();
    // Start reports a missing counter but leaves the object active, so this check is still needed
    // on every frame.
    if (!counter)
    {
        return;
    }
    Display(highestFPSLabel.Get(), counter->HighestFPS());
    Display(averageFPSLabel.Get(), counter->AverageFPS());
    Display(lowestFPSLabel.Get(), counter->LowestFPS());
}

void FPSDisplay::Display(Label* label, int fps) const
{
    if (!label)
    {
        return;
    }
    // A rate of 7 reads "07" and 144 reads "99". The loop below compares the unclamped rate, so a
    // threshold above 99 can still be reached.
    LabelText::Set(label, "{:02}", std::clamp(fps, 0, 99));
    // The first match wins: with thresholds 60, 30 and 0, a rate of 45 skips 60 and takes the
    // colour of 30. In rising order 0 would win at once. If nothing matches, the label keeps its
    // colour.
    for (const FPSColor& entry : coloring)
    {
        if (entry.minimumFPS <= fps)
        {
            label->Color = entry.color;
            return;
        }
    }
}

void FPSDisplay::FPSColor::Describe(FieldSet<FPSColor>& fields)
{
    fields.Field("color", &FPSColor::color);
    fields.Field("minimumFPS", &FPSColor::minimumFPS);
}

void FPSDisplay::Describe(FieldSet<FPSDisplay>& fields)
{
    fields.Field("highestFPSLabel", &FPSDisplay::highestFPSLabel);
    fields.Field("averageFPSLabel", &FPSDisplay::averageFPSLabel);
    fields.Field("lowestFPSLabel", &FPSDisplay::lowestFPSLabel);
    RecordFields::List(fields, "coloring", &FPSDisplay::coloring);
}
