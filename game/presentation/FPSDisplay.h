#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

#include <vector>

class FPSCounter;

// Shows the FPSCounter's highest, average and lowest rates (on the same object) in three labels, each coloured by the
// first `coloring` entry whose threshold the rate reaches. The overlay exists only in a development build with
// DebugSettings.ShowFPS set: otherwise it deactivates its object on its first frame, which also stops the counter.
class FPSDisplay : public ComponentOf<FPSDisplay>
{
public:
    struct FPSColor
    {
        Vector4 color{1.0f};
        int minimumFPS = 0;

        // Content fields: "color", "minimumFPS".
        static void Describe(FieldSet<FPSColor>& fields);
    };

    void Awake() override;
    // Deactivates the overlay outside its build and switch; reports an absent counter or label once.
    void Start() override;
    void Update() override;

    // Content fields: "highestFPSLabel", "averageFPSLabel", "lowestFPSLabel" (Labels), "coloring" (FPSColor records,
    // expected in order of falling minimumFPS).
    static void Describe(FieldSet<FPSDisplay>& fields);

private:
    // The label shows fps as two digits, "00".."99"; the rate is clamped to 0..99 for the text only.
    void Display(Label* label, int fps) const;

    WeakRef<Label> highestFPSLabel;
    WeakRef<Label> averageFPSLabel;
    WeakRef<Label> lowestFPSLabel;
    std::vector<FPSColor> coloring;
    WeakRef<FPSCounter> fpsCounter;
};
