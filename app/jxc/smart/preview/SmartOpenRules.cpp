/*
 * Turns two counts into a notice and its text key: 3 counted with 3 denied gives AllDenied, 3 with
 * 1 gives SomeDenied, 0 with 0 None.
 */
#include "smart/preview/SmartOpenRules.h"

namespace SmartOpenRules {

Notice Verdict(int counted, int denied)
{
    if (counted > 0 && denied >= counted)
        return Notice::AllDenied;
    if (denied > 0)
        return Notice::SomeDenied;
    return Notice::None;
}

const char* NoticeKey(Notice notice)
{
    switch (notice) {
    case Notice::AllDenied:
        return "K4755_ErrNoPri";
    case Notice::SomeDenied:
        return "K0215_TheresChannelNoAuth";
    default:
        return "";
    }
}

} // namespace SmartOpenRules
