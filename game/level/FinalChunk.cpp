/*
 * Adds the ball's launch point to the marker fields shared with RoadChunk.
 */
#include "game/level/FinalChunk.h"

void FinalChunk::Describe(FieldSet<FinalChunk>& fields)
{
    DescribeMarkers(fields);
    fields.Field("_ballPosition", &FinalChunk::_ballPosition);
}
