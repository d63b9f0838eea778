/*
 * Refuses an edit that would bring in a forbidden character; an empty name passes.
 */
#include "videowall/WallNameValidator.h"

#include "videowall/VideoWall.h"

QValidator::State WallNameValidator::validate(QString& input, int&) const
{
    return VideoWall::IsStorableName(input) ? Acceptable : Invalid;
}
