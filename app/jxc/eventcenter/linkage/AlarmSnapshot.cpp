/*
 * Takes one picture of an event's channel and returns the path of the file. Take looks up device
 * and channel, builds the live address, runs a player without a window until it reports a picture
 * size, and saves a snapshot. KeepAsEventPicture then hands the file's bytes to the event store. A
 * failed step yields an empty path.
 */
#include "eventcenter/linkage/AlarmSnapshot.h"

#include "Plimsa/Applicatioin.h"
#include "cell/media/MediaLocators.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/JXPlayer.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>

namespace AlarmSnapshot {
namespace {
constexpr int kPollMs = 50;
constexpr int kSubStream = 2;
constexpr int kStoreTimeoutMs = 5000;

void KeepAsEventPicture(JXCServer* server, const IVMSEvent* event, const QString& path)
{
    // An empty path, an unreadable file or one above the size limit is skipped without a message;
    // the file itself stays on disk.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kJXCEventPictureMaxBytes)
        return;
    JXCESavePicture(JXCEVTGetHandle(server), event->GetEVTDeviceID(), event->GetID(), file.readAll(),
                    kStoreTimeoutMs);
}
} // namespace

QString Take(const IVMSEvent* event)
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    // Channel number 0 is treated as an event without a channel, so there is nothing to
    // photograph.
    if (!event || !app || event->GetChnID() == 0)
        return QString();
    RefPtr<IVMSData> device;
    RefPtr<IVMSData> channel;
    if (JXCGetVMSObject(app->GetServer(), VMS_OBJ_DEV, event->GetDevID(), device.out()) != 0 || !device ||
        JXCQueryChanByIDX(app->GetServer(), event->GetDevID(), event->GetChnID(), channel.out()) != 0 ||
        !channel)
        return QString();
    QString address;
    if (BuildLiveAddress(static_cast<IVMSDataDEV*>(device.get()), static_cast<IVMSDataCHN*>(channel.get()),
                         kSubStream, &address) != 0)
        return QString();
    const QString folder = QDir(JXCGetDataFolder(app->GetServer())).filePath(QStringLiteral("linkage"));
    QDir().mkpath(folder);
    JXPLAYER player = nullptr;
    if (JXPlayerCreate(&player, nullptr, nullptr) != 0)
        return QString();
    QString saved;
    if (JXPlayerOpen(player, address.toUtf8().constData(), 0) == 0 && JXPlayerStart(player) == 0) {
        QElapsedTimer waited;
        waited.start();
        int width = 0;
        int height = 0;
        // A positive width and height show that a picture has been decoded. With 50 ms between
        // checks, 10,000 ms allow about 200 of them.
        while (waited.elapsed() < kWaitMs && (width <= 0 || height <= 0)) {
            QThread::msleep(kPollMs);
            JXPlayerGetVideoSize(player, &width, &height);
        }
        if (width > 0 && height > 0) {
            LocalMediaLocator locator;
            locator.picture = true;
            locator.format = "jpg";
            locator.folder = folder;
            // The name comes from the event id, for example alarm-42 for event 42, so a repeated
            // snapshot of one event asks for the same name.
            locator.fileName = QStringLiteral("alarm-%1").arg(event->GetID());
            // On failure the path is cleared, so the code below sees an empty string and not a
            // file that was never finished.
            if (JXPlayerSnapshot(player, 0, locator.Write().constData(), &saved, kSnapshotFlagsJpg) != 0)
                saved.clear();
        }
        JXPlayerStop(player);
    }
    // Reached whether or not opening and starting worked, so a created player is deleted in each
    // case; it is stopped only if it had started.
    JXPlayerDelete(player);
    KeepAsEventPicture(app->GetServer(), event, saved);
    if (saved.isEmpty())
        VMSDBG_Printf_f(0x7fff, 1, "AlarmSnapshot::Take", "no picture of device %u channel %d",
                        event->GetDevID(), int(event->GetChnID()));
    return saved;
}
} // namespace AlarmSnapshot
