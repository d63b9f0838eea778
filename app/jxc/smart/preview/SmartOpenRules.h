#pragma once

#include <QString>

// What opening a group (or items of a group) into the smart preview tells the operator, by how many
// items were counted and how many of them the right to watch refused.
namespace SmartOpenRules {

enum class Notice {
    None,
    AllDenied,  // "K4755_ErrNoPri": nothing opens
    SomeDenied, // "K0215_TheresChannelNoAuth": the allowed ones open
};

Notice Verdict(int counted, int denied);
// The translation key of a notice; empty for none.
const char* NoticeKey(Notice notice);

} // namespace SmartOpenRules
