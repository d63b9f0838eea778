#pragma once

#include "Plimsa/VideoGrid.h"

#include <QObject>

// The answers of the live windows' device workers. The workers emit them from their own threads; the
// receivers live on the GUI thread, so every connection delivers queued. The window travels only as the
// identity the answer belongs to: receivers compare it and never reach through it.
class DeviceWorkerReports : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void SigSupportAlarmOut(ZODUD::VideoGrid* grid, bool supported);
    void SigTipAlarmOut(bool succeeded);
    void SigAlarmOutStatus(ZODUD::VideoGrid* grid, bool on);
    void SigSupportStitching(ZODUD::VideoGrid* grid, bool supported);
    // The distance the camera stitches at now (read when the stitching widget opens).
    void SigStitchingDistance(ZODUD::VideoGrid* grid, int distance);
    // -1 no smart light, 0 off, 1 manual, 2 automatic.
    void sigSmartLight(ZODUD::VideoGrid* grid, int mode);
    void sigWhiteLight(int warnningLight, int whistle, ZODUD::VideoGrid* grid, bool supportWarnningLight,
                       bool supportWhistle);
    void SigListenSupport(ZODUD::VideoGrid* grid, bool supported);
};
