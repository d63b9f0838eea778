#pragma once

#include <QObject>

class QWidget;

// The answers of the live windows' device workers. The workers emit them from their own threads; the
// receivers live on the GUI thread, so every connection delivers queued. The window travels only as the
// identity the answer belongs to: receivers compare it and never reach through it.
class DeviceWorkerReports : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void SigSupportAlarmOut(QWidget* grid, bool supported);
    void SigTipAlarmOut(bool succeeded);
    void SigAlarmOutStatus(QWidget* grid, bool on);
    void SigSupportStitching(QWidget* grid, bool supported);
    // The distance the camera stitches at now (read when the stitching widget opens).
    void SigStitchingDistance(QWidget* grid, int distance);
    // -1 no smart light, 0 off, 1 manual, 2 automatic.
    void sigSmartLight(QWidget* grid, int mode);
    void sigWhiteLight(int warnningLight, int whistle, QWidget* grid, bool supportWarnningLight,
                       bool supportWhistle);
    void SigListenSupport(QWidget* grid, bool supported);
};
