/*
 * Asks the player of each playing video window for a picture and reports the outcome in one
 * notice. SaveLicensePlateSnapshots prepares the day's folder, then hands window after window to
 * SnapshotOf, which builds a save address, turns it into a bounded byte locator and passes that to
 * the player. An empty path stands for failure at whichever step, so one failed window does not
 * stop the rest.
 */
#include "lpr/realtime/LprSnapshotSaver.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/JXPrivateFile.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXPlayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace {
constexpr int kPackSeconds = 900;
constexpr int kNotifySuccess = 0;
constexpr int kNotifyFailure = 1;

QString Tr(const char* key)
{
    // Free functions have no tr() of their own, so the keys are looked up in the "QObject"
    // context.
    return QCoreApplication::translate("QObject", key);
}

// One window's picture; empty when it has none to give.
QString SnapshotOf(ZODUD::VideoGrid* window, const QString& folder)
{
    if (!window || !window->IsPlaying())
        return QString();
    IVMSDataPanelGrid* grid = window->GetGridData();
    // a live cell hands the instant replay's player while one runs
    JXPLAYER player = window->GetPlayer();
    if (!grid || !player)
        return QString();
    const QDateTime now = QDateTime::currentDateTime();
    const QString address = DAVIrovude::getSaveUrlSmart(folder, grid->GetDevID(), 0, kPackSeconds, 0) +
                            QStringLiteral("&filename=") +
                            DAVIrovude::getSaveFileName(grid->GetDevID(), grid->GetChanIndex(),
                                                        grid->GetRealStream(), now, false, false, true);
    char locator[LprSnapshotSaver::kLocatorBytes] = {};
    // an address too long for the media library is a failed snapshot, never a cut one
    if (DAVIrovude::getLocalChar(address, locator, sizeof(locator)) != 0)
        return QString();
    // The format is read back from the finished address, so the flag given to the player agrees
    // with it; without "&format=bmp" the picture is a JPEG.
    const int format = address.contains(QLatin1String("&format=bmp")) ? kSnapshotFlagsBmp : kSnapshotFlagsJpg;
    QString saved;
    const int rc = JXPlayerSnapshot(player, 0, locator, &saved, format);
    if (rc != 0) {
        VMSDBG_Printf_f(0x7fff, 1, "SaveLicensePlateSnapshots", "device %u channel %d: snapshot failed %d",
                        grid->GetDevID(), grid->GetChanIndex(), rc);
        return QString();
    }
    return saved;
}
} // namespace

namespace LprSnapshotSaver {
QString FolderFor(const QDate& day)
{
    return DAVIrovude::GetPictureFolder() +
           QStringLiteral("/smartSnapshot/licensePlate/%1/").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}
} // namespace LprSnapshotSaver

QStringList SaveLicensePlateSnapshots(const QList<ZODUD::VideoPanelGrid*>& grids)
{
    // Worked out once per call: in a run that starts at 23:59:59, a picture taken after midnight
    // still goes into the first day's folder, though its name is built from its own moment.
    const QString folder = LprSnapshotSaver::FolderFor(QDate::currentDate());
    QStringList saved;
    for (ZODUD::VideoPanelGrid* panelGrid : grids) {
        auto* window = qobject_cast<ZODUD::VideoGrid*>(panelGrid);
        // Tested before the folders are made, so a call with nothing playing creates none.
        if (!window || !window->IsPlaying())
            continue;
        // plates and the people in their cars: the snapshots' folders and pictures are the owner's alone
        JXMakePrivateFolders(DAVIrovude::GetPictureFolder() + QStringLiteral("/smartSnapshot"), folder);
        const QString path = SnapshotOf(window, folder);
        if (!path.isEmpty() && JXMakePrivateFile(path))
            saved << path;
    }
    // One picture is enough for the success notice, even if other windows failed; an empty list of
    // windows ends in the failure notice.
    if (!saved.isEmpty() && !folder.isEmpty()) {
        ZODUD::NotifierManager::instance().notify(
            Tr("K4602_LbTitle"),
            QStringLiteral("%1 %2").arg(Tr("K8665_PictureSavePath"), QDir(folder).absolutePath()),
            kNotifySuccess, QStringLiteral("#"));
    } else {
        ZODUD::NotifierManager::instance().notify(Tr("K0804_Error"), Tr("K0805_CaptureFailed"),
                                                  kNotifyFailure, QStringLiteral("#"));
    }
    return saved;
}
