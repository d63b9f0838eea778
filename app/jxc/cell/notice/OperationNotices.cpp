/*
 * Turns the result codes of cell operations into what the operator sees. Result codes pass a
 * success check first; a failure becomes translated text for the notifier, while a saved or
 * downloaded file becomes a folder message box whose pointer goes back to the caller. A null
 * pointer means that no box was opened. A busy audio code takes a longer path: the audio owner
 * names the holder, the server's channel record gives its name, and the notice carries both.
 * Nothing is stored here between calls.
 */
#include "cell/notice/OperationNotices.h"

#include "base/DevicesStatusServices.h"
#include "cell/task/AudioOwner.h"
#include "cell/video/CellResult.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/FolderMessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include <QFileInfo>

namespace {
constexpr int kFailureLevel = 1;

QString Tr(const char* key)
{
    return VMSTranslator::Text(QString::fromLatin1(key));
}

void ShowFailure(const QString& title, const QString& text)
{
    ZODUD::NotifierManager::instance().notify(title, text, kFailureLevel, QStringLiteral("#"));
}

void ShowOperationFailure(const QString& text)
{
    ShowFailure(Tr("K6404_OperationFail"), text);
}

// Both placeholders are filled in one arg call, so a percent sign in the path is not taken for
// another placeholder.
FolderMessageBox* ShowSavedFile(const char* key, const QString& filePath)
{
    const QFileInfo info(filePath);
    return FolderMessageBox::Show(QStringLiteral("%1 %2").arg(Tr(key), filePath), info.absolutePath());
}

// Shared by the listening and talk results. The return value of NotifyAudioInUse is dropped: if
// the holder has let go by then, no notice appears.
void NotifyAudioResult(int code)
{
    if (code == CELL_OK)
        return;
    if (code == CELL_ERR_BUSY) {
        NotifyAudioInUse();
        return;
    }
    ShowOperationFailure(OperationErrorText(code));
}
} // namespace

QString OperationErrorText(int code)
{
    // The two texts go in together, then the number fills the remaining %3.
    return QStringLiteral("%1 %2=%3").arg(Tr("K6404_OperationFail"), Tr("K0074_ErrorCode")).arg(code);
}

void NotifyRefusal(const char* titleKey, const char* textKey)
{
    ShowFailure(Tr(titleKey), Tr(textKey));
}

void NotifyActionError(int code)
{
    NotifyAudioResult(code);
}

void NotifyTalkResult(int code)
{
    NotifyAudioResult(code);
}

void NotifyChannelTalkResult(int code)
{
    NotifyAudioResult(code);
}

int NotifyAudioInUse(QString* text)
{
    // Listening is asked first, so talk is looked at only when no one listens. The key doubles as
    // the mark that a holder was found.
    const AudioOwner& owner = AudioOwner::Instance();
    ChannelRef holder;
    const char* key = nullptr;
    if (owner.GetListen(nullptr, &holder) == 0)
        key = "K9851_Audioplaystopnow";
    else if (owner.GetTalk(nullptr, &holder) == 0)
        key = "K9849_TwoWayaudiouseStopNow";
    if (!key)
        return -1;
    const RefPtr<IVMSDataCHN> channel = GetOwnerChannel(holder);
    // Without a channel record the notice still appears, with an empty name. The caller's string
    // is written only from here on, so it keeps its value when -1 is returned.
    const QString shown = Tr(key).arg(channel ? channel->GetChnName() : QString());
    if (text)
        *text = shown;
    ShowOperationFailure(shown);
    return 0;
}

void NotifyActionFailure(int code)
{
    if (code != CELL_OK)
        ShowFailure(Tr("K2356_Fail"), OperationErrorText(code));
}

FolderMessageBox* NotifyRecordResult(int code, const QString& filePath)
{
    // An empty path becomes an empty list, not a list with one empty name, so it counts as no
    // file.
    return NotifyRecordResult(code, filePath.isEmpty() ? QStringList() : QStringList(filePath));
}

FolderMessageBox* NotifyRecordResult(int code, const QStringList& files)
{
    // The code decides before the files do: a failure is reported even when paths were passed.
    if (code != CELL_OK) {
        NotifyActionFailure(code);
        return nullptr;
    }
    if (files.isEmpty() || files.first().isEmpty())
        return nullptr;
    return FolderMessageBox::Show(QStringLiteral("%1 %2").arg(Tr("K2051_RecPath"), SavedFilesText(files)),
                                  QFileInfo(files.first()).absolutePath());
}

QString SavedFilesText(const QStringList& files)
{
    // The files "a" and "b" give a line break, "a", a line break and "b", so the list starts below
    // the key. value(0) makes an empty list an empty string.
    return files.size() > 1 ? QLatin1Char('\n') + files.join(QLatin1Char('\n')) : files.value(0);
}

FolderMessageBox* NotifySnapshotResult(bool failed, const QString& filePath)
{
    if (failed) {
        ShowOperationFailure(Tr("K0805_CaptureFailed"));
        return nullptr;
    }
    // Unlike the continuous snapshot below, a success without a path stays silent.
    return filePath.isEmpty() ? nullptr : ShowSavedFile("K8665_PictureSavePath", filePath);
}

FolderMessageBox* NotifyCellSnapshotResult(bool failed, const QString& filePath)
{
    if (failed) {
        ShowOperationFailure(Tr("K0805_CaptureFailed"));
        return nullptr;
    }
    return ShowSavedFile("K8665_PictureSavePath", filePath);
}

void NotifyInstantPlaybackFailed(bool failed, const QString& cellName)
{
    if (failed)
        ShowOperationFailure(Tr("K9534_InstantPlayback_failed").arg(cellName));
}

FolderMessageBox* NotifyPictureDownloaded(bool failed, const QString& filePath)
{
    if (failed) {
        ShowOperationFailure(Tr("K3522_MsgDownloadFileErr"));
        return nullptr;
    }
    return FolderMessageBox::Show(Tr("K6013_Downloaded"), QFileInfo(filePath).absolutePath());
}

RefPtr<IVMSDataCHN> GetOwnerChannel(const ChannelRef& channel)
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!server)
        return RefPtr<IVMSDataCHN>();
    // A channel id decides alone: when its lookup finds nothing, device id and index are not
    // tried.
    if (channel.channelId != 0)
        return RefPtr<IVMSDataCHN>(
            static_cast<IVMSDataCHN*>(JXCGetVMSObject(server, VMS_OBJ_CHN, channel.channelId)));
    // Zero means unset for both values, so a channel index has to start at 1 to be looked up.
    if (channel.deviceId == 0 || channel.channelIndex == 0)
        return RefPtr<IVMSDataCHN>();
    IVMSData* found = nullptr;
    if (JXCQueryChanByIDX(server, channel.deviceId, static_cast<int>(channel.channelIndex), &found) != 0)
        return RefPtr<IVMSDataCHN>();
    return RefPtr<IVMSDataCHN>(static_cast<IVMSDataCHN*>(found));
}

QString GroupItemName(const IVMSDataGRP* group, const ChannelRef& channel)
{
    if (!group)
        return QString();
    const std::vector<IVMSDataGRPItem*> items =
        group->GetItems(VMS_OBJ_GRP_VIDEO_ITEM, channel.deviceId, static_cast<int>(channel.channelIndex));
    // When several items match, the first one gives the name.
    return items.empty() ? QString() : items.front()->GetName();
}
