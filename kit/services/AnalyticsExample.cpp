/*
 * Connects two buttons to AnalyticsKit::LogEvent when the component starts, so that each click
 * logs one test event, bare or with three typed parameters.
 */
#include "kit/services/AnalyticsExample.h"

#include "kit/services/AnalyticsKit.h"
#include "kit/services/AnalyticsParameter.h"

using GorvoGameKit::Analytics::AnalyticsKit;

void AnalyticsExample::Start()
{
    // A button reference that yields null is skipped, and the other button is still connected.
    if (Button* button = _testAnalyticsEventButton.Get())
    {
        button->OnClick.AddListener([] { AnalyticsKit::LogEvent("test_event_name"); });
    }
    if (Button* button = _testAnalyticsEventWithParametersButton.Get())
    {
        // The listener captures nothing, so it does not depend on this component, and it builds a
        // fresh parameter list on each click.
        button->OnClick.AddListener(
            []
            {
                AnalyticsKit::LogEvent(
                    "test_event_name",
                    {std::make_shared<AnalyticsParameter::String>("test_string_parameter", "test_value"),
                     std::make_shared<AnalyticsParameter::Long>("test_long_parameter", 1000),
                     std::make_shared<AnalyticsParameter::Double>("test_double_parameter", 10.5)});
            });
    }
}

void AnalyticsExample::Describe(FieldSet<AnalyticsExample>& fields)
{
    fields.Field("testAnalyticsEventButton", &AnalyticsExample::_testAnalyticsEventButton);
    fields.Field("testAnalyticsEventWithParametersButton", &AnalyticsExample::_testAnalyticsEventWithParametersButton);
}
