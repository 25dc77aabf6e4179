/*
 * Binds the names used in content to the development switches, so that a record can be filled from
 * JSON. Plain switches are bound straight to their members, while the debug level gets only a
 * check of its form.
 */
#include "game/core/DebugSettings.h"

void DebugSettings::Describe(FieldSet<DebugSettings>& fields)
{
    fields.Field("UseDebugLevel", &DebugSettings::UseDebugLevel);
    fields.Field("AlwaysMaxMultiplier", &DebugSettings::AlwaysMaxMultiplier);
    // Null and any string pass without touching the DebugLevel pointer; a number such as 3 returns
    // an error naming the place.
    fields.Custom("DebugLevel",
                  [](DebugSettings&, const nlohmann::json& value, const std::string& place,
                     const FieldContext& context) -> std::optional<std::string>
                  {
                      if (value.is_null() || value.is_string())
                      {
                          return std::nullopt;
                      }
                      return context.Fail(place, fmt::format("expected the resource path of a level sequence or "
                                                             "null, found {}",
                                                             FieldContext::Describe(value)));
                  });
    fields.Field("ShowFPS", &DebugSettings::ShowFPS);
    fields.Field("UseDebugUI", &DebugSettings::UseDebugUI);
    fields.Field("HideCursor", &DebugSettings::HideCursor);
    fields.Field("CustomFrameRate", &DebugSettings::CustomFrameRate);
}
