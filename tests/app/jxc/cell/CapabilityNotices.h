#pragma once

#include "cell/live/PreviewState.h"

#include <QSignalSpy>

// A live controller of a private-protocol device tells its capabilities twice: the store's talk flags as
// the stream opens, then the device's answers. Counts the tellings among its sigActionCtrl.
constexpr int kCapabilitiesAnswered = 2;

inline int CapabilityNotices(const QSignalSpy& acts)
{
    int count = 0;
    for (const QList<QVariant>& act : acts)
        count += act.at(0).toInt() == PREVIEW_ACT_CAPABILITIES ? 1 : 0;
    return count;
}
