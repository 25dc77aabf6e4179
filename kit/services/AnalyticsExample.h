#pragma once

#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

// A demonstration screen: one button logs a test event, the other the same event with a text, an integer and a
// floating parameter.
class AnalyticsExample : public ComponentOf<AnalyticsExample>
{
public:
    void Start() override;

    static void Describe(FieldSet<AnalyticsExample>& fields);

private:
    WeakRef<Button> _testAnalyticsEventButton;
    WeakRef<Button> _testAnalyticsEventWithParametersButton;
};
