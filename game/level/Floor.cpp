/*
 * Binds the content field that lists the floor's renderers.
 */
#include "game/level/Floor.h"

void Floor::Describe(FieldSet<Floor>& fields)
{
    fields.Field("FloorRenderers", &Floor::FloorRenderers);
}
