#include "game/feedback/AnalyticsEvent.h"

#include "kit/services/AnalyticsKit.h"

void AnalyticsEvent::Log() const
{
    GorvoGameKit::Analytics::AnalyticsKit::LogEvent(Name());
}
