#pragma once

#include "cell/video/ChannelRef.h"

#include "JXBase/RefPtr.h"

#include <QString>
#include <QStringList>

class FolderMessageBox;
class IVMSDataCHN;
class IVMSDataGRP;

// How the results of a cell's tool bar and menu operations reach the operator: a failure notice of the
// notifier under "K6404_OperationFail" (or "K2356_Fail") with "%1 %2=%3" (operation failed, error code,
// number), or, for a saved file, the folder message box. GUI thread only.

// "Operation failed Error code=-9".
QString OperationErrorText(int code);

// Switching listening on or off: 0 nothing, -27 who holds the audio, anything else the error text.
void NotifyActionError(int code);
void NotifyTalkResult(int code);
void NotifyChannelTalkResult(int code);
// Names the channel that holds the audio (listening first, then talk) and shows it; -1 and nothing shown
// when neither slot is taken.
int NotifyAudioInUse(QString* text = nullptr);
// Starting local recording: 0 nothing, otherwise the failure under "K2356_Fail".
void NotifyActionFailure(int code);
// A refused action: its title and text keys, translated, as a failure.
void NotifyRefusal(const char* titleKey, const char* textKey);
// Stopping local recording: a failure as above; success with a file the folder box naming it and its
// folder; no file nothing.
FolderMessageBox* NotifyRecordResult(int code, const QString& filePath);
// The same for every file a recording wrote (one that was split wrote several): each named, with the first
// one's folder.
FolderMessageBox* NotifyRecordResult(int code, const QStringList& files);
// The files of a saved recording as the page's notice names them: one after the key, several a line each
// below it.
QString SavedFilesText(const QStringList& files);
FolderMessageBox* NotifySnapshotResult(bool failed, const QString& filePath);
// A tick of a continuous snapshot: success opens the folder box even without a path.
FolderMessageBox* NotifyCellSnapshotResult(bool failed, const QString& filePath);
void NotifyInstantPlaybackFailed(bool failed, const QString& cellName);
FolderMessageBox* NotifyPictureDownloaded(bool failed, const QString& filePath);
// The channel record of the audio holder: by channel id, else by device id and index.
RefPtr<IVMSDataCHN> GetOwnerChannel(const ChannelRef& channel);
// The name the group gives the channel in texts about it: the group's video item of the same device and
// channel index; empty without a group or such an item. A group holds the channels of several devices in
// its own order, so its item at the channel's index may name another camera.
QString GroupItemName(const IVMSDataGRP* group, const ChannelRef& channel);
