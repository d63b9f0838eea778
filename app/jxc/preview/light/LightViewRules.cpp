#include "preview/light/LightViewRules.h"

namespace LightViewRules {

int CheckedStreamAction(int stream, int actions)
{
    // a record may carry a negative stream (the item's own): it checks nothing rather than index before
    // the list
    if (stream < StreamAuto || stream > StreamThird || actions < kStreamActions)
        return -1;
    return stream;
}

} // namespace LightViewRules
