/*
 * Writes one-line error messages: the unset-field report only words the problem and passes it on,
 * so both kinds share one format.
 */
#include "game/presentation/AuthoringError.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void AuthoringError::ReportUnset(const Component& owner, std::string_view kind, std::string_view field)
{
    Report(owner, kind, fmt::format("{} is not set", field));
}

void AuthoringError::Report(const Component& owner, std::string_view kind, std::string_view problem)
{
    Log::Error("{} \"{}\": {}", kind, owner.GetGameObject().Name(), problem);
}
