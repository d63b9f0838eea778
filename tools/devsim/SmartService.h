#pragma once

#include "FaceCompareService.h"
#include "SmartGenerator.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QThread;
class QUrlQuery;
class SmartStreamer;
class PlateService;
class PlateRecordService;
struct DevsimOptions;

// The detections of a device's smart streams: a generator thread makes the frames (at the device's
// --smart-rate for every watched channel, and on demand through the control path "smart"), and the service
// hands each frame to every reader of its channel and counts what went out. Main thread.
class SmartService : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRaise = 1000;

    // plates: the device's plate libraries (null: none), which say what lists a plate read is on.
    SmartService(const DevsimOptions& options, PlateService* plates = nullptr,
                 PlateRecordService* plateRecords = nullptr, QObject* parent = nullptr);
    ~SmartService() override;

    void AddReader(int channel, SmartStreamer* reader);
    void RemoveReader(int channel, SmartStreamer* reader);

    // "smart?idc=C[&kind=K&count=N][&plate=TEXT][&face=P][&text0=T][&text32=T][&scene=0]": raises N
    // detections of kind K (0 face, 1 plate, 2 human body, 3 vehicle) on channel C now; scene=0 sends them
    // without the scene picture. Answers "readers=R raised=N sent=S skipped=K" (objects sent to readers so
    // far and those a reader was too far behind for); status 400 for a channel the device lacks or values
    // out of range.
    QByteArray Control(const QUrlQuery& query, int* status);
    // Raises detections on a channel now, as the control path does.
    void RaiseDetection(int channel, const SmartRaise& raise);
    FaceCompareService& FaceCompare() { return *m_faceCompare; }

private:
    void OnFrame(int channel, const QByteArray& frame, int objects);

    int m_channels;
    std::unique_ptr<FaceCompareService> m_faceCompare;
    QThread* m_thread;
    SmartGenerator* m_generator;
    QHash<int, QList<QPointer<SmartStreamer>>> m_readers;
    QHash<int, qint64> m_sent;
    QHash<int, qint64> m_skipped;
};
