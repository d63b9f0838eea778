/*
 * Lets buttons without a code through and checks others against the choice.
 */
#include "cell/panel/ToolbarChoice.h"

namespace ToolbarChoice {

bool Allows(int code, const QList<int>& chosen)
{
    return code == kNoCode || chosen.contains(code);
}

} // namespace ToolbarChoice
