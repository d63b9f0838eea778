/*
 * Keeps the download tasks, gives each a unique save name, and starts, stops and polls them
 * through the download library. AddTask files a record, StartDown opens a library handle for it,
 * GetProgress reads that handle, and StopDown closes it and sets the state the caller chose. Most
 * calls find their task by its save name, while device and channel mostly serve to read the device
 * record for names and credentials. The progress counters in the records are refreshed by
 * GetProgress, so they are as recent as its last successful call.
 */
#include "download/DownloadRecManager.h"

#include "base/DevicesStatusServices.h"
#include "download/DownloadNaming.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CAutoRelease.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "VAZavu/JXDownloadFile.h"
#include "VAZavu/JXPlayerError.h"
#include "VAZavu/VAZavuLocator.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThreadPool>

#include <algorithm>

namespace {
// AddTask files every task under this one group and sub key, so all tasks share one list whatever
// their device.
constexpr int kGroup = 1;
constexpr int kSubKey = 1;
constexpr int kCompleteFlag = 0x20;
constexpr int kMaxPercent = 99;
constexpr int kFullPercent = 100;
constexpr int kCloudLoginSpecial = 4;
constexpr uint32_t kLogMask = 0x7fff;
const QByteArray kCloudId = "/cloudid=";

// Handed out by reference, so that GetInstance and ReleaseInstance change the same pointer.
DownloadRecManager*& Instance()
{
    static DownloadRecManager* instance = nullptr;
    return instance;
}

// The stream observer of every download.
IJXCallback* Observer()
{
    // Made on the first use and then kept, so that a detach names the same object as the attach
    // before it.
    static const RefPtr<IJXCallback> observer(IJXCallback::Create(&DownloadRecManager::OnDownloadStream));
    return observer.get();
}

// Fills a device record the caller guards; false when the device cannot be read.
bool LoadDevice(int deviceId, IVMSDataDEV* device)
{
    JXCHandle server = DevicesStatusServices::Server();
    return device && server && JXCGetDev(server, static_cast<uint32_t>(deviceId), device) == 0;
}
// Folders that downloads wrote into, so that the next start of the service can clear what a killed
// download left there.
const char kPartFoldersKey[] = "Download/PartFolders";
constexpr int kMaxPartFolders = 16;

QString SettingsFile()
{
    return DAVIrovude::GetDataFolder() + QStringLiteral("/settings.ini");
}

void RememberPartFolder(const QString& folder)
{
    const QString settingsFile = SettingsFile();
    // The job holds its own copies of both strings, as it may run after this call has returned.
    QThreadPool::globalInstance()->start([folder, settingsFile] {
        QSettings settings(settingsFile, QSettings::IniFormat);
        QStringList folders = settings.value(QLatin1String(kPartFoldersKey)).toStringList();
        if (folders.contains(folder))
            return;
        folders.prepend(folder);
        // The newest folder stands first, so when a 17th comes in, the oldest one drops off the
        // end.
        settings.setValue(QLatin1String(kPartFoldersKey), QStringList(folders.mid(0, kMaxPartFolders)));
    });
}

// Parts of downloads of this run are newer than its start and stay.
void SweepStaleParts()
{
    const QString settingsFile = SettingsFile();
    // Taken here and not inside the job: the pool may run the job late, when downloads of this run
    // have already written parts that must stay.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    QThreadPool::globalInstance()->start([settingsFile, started] {
        const QStringList folders = QSettings(settingsFile, QSettings::IniFormat)
                                        .value(QLatin1String(kPartFoldersKey))
                                        .toStringList();
        for (const QString& folder : folders) {
            const int removed = JXDownloadRemoveStaleParts(folder, started);
            if (removed > 0)
                VMSDBG_Printf_f(kLogMask, 1, "DownloadRecManager::SweepStaleParts",
                                "%d unfinished files removed", removed);
        }
    });
}
} // namespace

// The list exists from the start, so the rest of the code uses fileList without a null check.
// Constructor and destructor stand here because unique_ptr needs the complete CJXFileDescList to
// delete it.
DownloadRecManager::TaskRecord::TaskRecord() : fileList(std::make_unique<CJXFileDescList>(1)) {}

DownloadRecManager::TaskRecord::~TaskRecord() = default;

DownloadRecManager* DownloadRecManager::GetInstance()
{
    DownloadRecManager*& instance = Instance();
    if (!instance)
        instance = new DownloadRecManager();
    return instance;
}

void DownloadRecManager::ReleaseInstance()
{
    DownloadRecManager*& instance = Instance();
    delete instance;
    // Cleared so that a later GetInstance builds a new service instead of handing out the deleted
    // one.
    instance = nullptr;
}

DownloadRecManager::DownloadRecManager()
{
    SweepStaleParts();
}

DownloadRecManager::~DownloadRecManager()
{
    // an instance that goes ends its downloads rather than leaving them running untracked
    RemoveAllTasks();
}

DownloadRecManager::TaskList* DownloadRecManager::List()
{
    // Looks up with find, because operator[] would add an empty group or list just by asking.
    auto group = m_tasks.find(kGroup);
    if (group == m_tasks.end())
        return nullptr;
    auto list = group->find(kSubKey);
    return list == group->end() ? nullptr : &list.value();
}

// Answers null for an empty list as well as for a missing one, which is what lets GetProgress and
// GetTaskFormat call first() on the result without a further check.
DownloadRecManager::TaskList* DownloadRecManager::GetTaskList()
{
    TaskList* list = List();
    return list && !list->isEmpty() ? list : nullptr;
}

// Compares the bytes exactly and takes the first match. This is enough because AddTask gives no
// two tasks in the list the same name.
DownloadRecManager::TaskRecord* DownloadRecManager::FindByName(const QByteArray& name) const
{
    auto* self = const_cast<DownloadRecManager*>(this);
    if (TaskList* list = self->GetTaskList()) {
        for (TaskRecord* task : *list) {
            if (task->saveName == name)
                return task;
        }
    }
    return nullptr;
}

// Takes nothing from the stream; progress is asked for by GetProgress instead.
long DownloadRecManager::OnDownloadStream(uint32_t, intptr_t, IJXRef*, IJXRef*)
{
    return 0;
}

int DownloadRecManager::AddTask(const CJXFileDescList* files, int deviceId, int channelIndex, int fileFormat,
                                int useFileName)
{
    if (!files || files->IsEmpty())
        return -1;
    TaskList& list = m_tasks[kGroup][kSubKey];
    auto* task = new TaskRecord();
    task->deviceId = deviceId;
    task->channelIndex = channelIndex;
    task->fileFormat = fileFormat;
    task->useFileName = useFileName;
    // Appended before it is named, so the count of equal sources below includes the task itself.
    list.append(task);
    task->fileList->CopyFrom(*files);
    IVMSDataDEV* device = IVMSDataDEV::CreateObject();
    const CAutoRelease<IVMSDataDEV> release(device);
    // A device that cannot be read does not stop the task: the name is then made with an empty
    // GUID.
    MakeSaveFileName(task->fileList.get(), LoadDevice(deviceId, device) ? device : nullptr, fileFormat);
    const QString name = QString::fromUtf8(task->fileList->GetHead()->GetSaveFileName().c_str());
    // The state that StartDown looks for when it is called without a save name.
    task->state = TaskAdded;
    int number = 0;
    // Repeats are counted for this mode alone; in the others the search for a free name starts at
    // the unnumbered one.
    if (useFileName == 0) {
        const QByteArray source = task->fileList->GetHead()->GetUri().ToByteArray();
        int same = 0;
        for (const TaskRecord* queued : list) {
            if (!queued->fileList->IsEmpty() && queued->fileList->GetHead()->GetUri().ToByteArray() == source)
                ++same;
        }
        // The first task of a clip counts 1 and stays unnumbered, the second counts 2 and starts
        // at "(1)", the third counts 3 and starts at "(2)".
        number = same >= 2 ? same - 1 : 0;
    }
    // the save name is the task's only key: a name another task bears (the same clip again, or a repeat
    // after a deleted one) takes the next free number, or the two tasks would restart each other
    task->saveName = DownloadNaming::FreeSaveName(name, number, [&](const QByteArray& candidate) {
        return std::any_of(list.cbegin(), list.cend(), [&](const TaskRecord* other) {
            return other != task && other->saveName == candidate;
        });
    });
    // The final name has to stand in both places: the record's copy is the one lookups compare,
    // and the head file's copy goes to the library with the list that StartDown hands over.
    task->fileList->GetHead()->SetSaveFileName(task->saveName.constData());
    return 0;
}

// Names the head file alone, from its own start to the end of the last file, so a task of several
// files gets one name for the whole span. The result is not yet unique; AddTask sees to that.
void DownloadRecManager::MakeSaveFileName(CJXFileDescList* files, const IVMSDataDEV* device, int fileFormat)
{
    if (!files || files->IsEmpty())
        return;
    CJXFileDesc* first = files->GetHead();
    const CJXFileDesc* last = files->GetTail();
    DownloadNaming::NameParts parts;
    parts.guid = device ? device->GetGUID() : QString();
    parts.channel = first->GetChannelNum();
    parts.stream = first->GetStreamType();
    parts.start = first->GetTimeS().ToQDateTime();
    parts.spanMs = CJXTime::GetTimeSpan(last->GetTimeE(), first->GetTimeS());
    parts.format = fileFormat;
    const QString rule = JXCConfiguration::GetJXCConfig()->GetFileOption().recordRule;
    // The limit is applied after the rule is filled in, since the length of the name is not known
    // before.
    const QByteArray name = DownloadNaming::FitSaveName(DownloadNaming::SaveName(rule, parts));
    first->SetSaveFileName(name.constData());
}

bool DownloadRecManager::IsDownloading() const
{
    for (const auto& group : m_tasks) {
        for (const TaskList& list : group) {
            for (const TaskRecord* task : list) {
                // A task whose start failed counts as active here, the same as in HasActiveTask.
                if (task->state == TaskDownloading || task->state == TaskStartFailed)
                    return true;
            }
        }
    }
    return false;
}

// Device and channel are not looked at: the answer covers the whole list.
bool DownloadRecManager::HasActiveTask(int /*deviceId*/, int /*channelIndex*/) const
{
    auto* self = const_cast<DownloadRecManager*>(this);
    if (TaskList* list = self->List()) {
        for (const TaskRecord* task : *list) {
            if (task->state == TaskDownloading || task->state == TaskStartFailed)
                return true;
        }
    }
    return false;
}

bool DownloadRecManager::IsChannelDownloading(int channelId) const
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!server)
        return false;
    IVMSData* record = JXCGetVMSObject(server, VMS_OBJ_CHN, static_cast<uint32_t>(channelId));
    const CAutoRelease<IVMSData> release(record);
    // The cast gives null both for a missing record and for one that is not a channel, so a single
    // test below covers the two.
    const auto* channel = dynamic_cast<const IVMSDataCHN*>(record);
    return channel && HasActiveTask(static_cast<int>(channel->GetDeviceId()), channel->GetChnIndex());
}

// Works on the copy that StartDown makes, so the credentials do not get into the stored task and
// are read afresh from the device at each start. Whether a task needs them is decided once, from
// the scheme of its first file and the device record; the part itself is then made for each file.
void DownloadRecManager::AddCredentials(int deviceId, CJXFileDescList* copy) const
{
    const CJXFileDesc* first = copy->GetHead();
    const QByteArray address = first->GetUri().ToByteArray();
    if (deviceId == 0 || address.isEmpty())
        return;
    const CJXUrl url(address.constData());
    const QByteArray scheme = QByteArray(url.GetProtocol()).toLower();
    if (scheme.isEmpty() || scheme == "vmsr")
        return;
    IVMSDataDEV* device = IVMSDataDEV::CreateObject();
    const CAutoRelease<IVMSDataDEV> release(device);
    if (!LoadDevice(deviceId, device))
        return;
    // Sub-device passwords take precedence: when the device has them, its own password is not
    // used, even for a cloud device.
    const bool subDevices = !device->GetSubDevPwd().isEmpty();
    const bool cloud = device->GetCloud() != 0 && device->GetCloudLoginType() != kCloudLoginSpecial;
    if (!subDevices && !cloud)
        return;
    for (CJXFileDesc* file : *copy) {
        const QByteArray own = file->GetUri().ToByteArray();
        // An address without a cloud id has no place for the part and stays as it is.
        if (!own.contains(kCloudId))
            continue;
        QByteArray part;
        if (subDevices) {
            QString password;
            // The file counts channels from 0 and the sub-device list is asked from 1, so channel
            // 0 asks for 1. A file without a password of its own keeps its address, and the loop
            // goes on to the next.
            if (!device->CheckSubDevList(file->GetChannelNum() + 1, password) || password.isEmpty())
                continue;
            part = DownloadNaming::CredentialPart(device->GetUser(), password);
        } else {
            part = DownloadNaming::CredentialPart(device->GetUser(), device->GetPwd());
        }
        file->SetUri(DownloadNaming::WithCredentials(own, part).constData());
    }
}

// Ends a download whatever the library answers, unlike StopDown, which gives up at the first
// error. The handle is set to null, so a second call does nothing.
void DownloadRecManager::CloseHandle(TaskRecord* task)
{
    if (!task->downloadHandle)
        return;
    JXDownloadStop(task->downloadHandle);
    JXDownloadDetachStream(task->downloadHandle, Observer(), &IJXCallback::OnSignal);
    JXDownloadClose(task->downloadHandle);
    task->downloadHandle = nullptr;
}

// With a save name, starts or restarts that task; without one, takes the first task still in
// TaskAdded. Answers 0, one of the service's own codes or the library's error. The failures from
// the folder checks onward are also kept in the record as TaskStartFailed with lastError, so they
// can be read later.
int DownloadRecManager::StartDown(int deviceId, int /*channelIndex*/, const char* locator,
                                  const char* accessKey, const char* saveName)
{
    if (!locator)
        return ErrNoTask;
    TaskList* list = GetTaskList();
    if (!list)
        return ErrNoTask;
    CJXFileDescList copy(1);
    const QByteArray wanted(saveName ? saveName : "");
    TaskRecord* task = nullptr;
    for (TaskRecord* candidate : *list) {
        // The state set below differs between the two ways: a task picked by state becomes
        // TaskAddedStarted, which takes it out of the next unnamed search, and a named one becomes
        // TaskDownloading.
        if (wanted.isEmpty() ? candidate->state == TaskAdded : candidate->saveName == wanted) {
            task = candidate;
            break;
        }
    }
    if (!task)
        return ErrNoTask;
    // The library gets a copy, because AddCredentials rewrites the addresses in it.
    copy.CopyFrom(*task->fileList);
    task->state = wanted.isEmpty() ? TaskAddedStarted : TaskDownloading;
    if (copy.IsEmpty())
        return ErrNoTask;
    // a task started again gives up its old download first
    CloseHandle(task);
    AddCredentials(deviceId, &copy);
    QByteArray target(locator);
    if (task->useFileName == 1)
        target += "&filename=" + task->saveName;

    LocalLocator where;
    // Parses the locator as it was given, without the file name added above. One that names no
    // local folder skips the folder and space checks and goes straight to the library.
    if (ParseLocalLocator(QByteArray(locator), &where) == 0 && !where.pathname.isEmpty()) {
        const QString folder = QDir::fromNativeSeparators(where.pathname);
        // Stored as an absolute path, because the sweep reads it in a later run, whose working
        // directory may differ.
        RememberPartFolder(QFileInfo(folder).absoluteFilePath());
        // Asks for room for the full listed size, also when a task is started again.
        if (!DAVIrovude::CheckDiskFreeSpace(folder, static_cast<qint64>(copy.GetTotalSize()))) {
            task->state = TaskStartFailed;
            task->lastError = ErrNoSpace;
            return ErrNoSpace;
        }
        // a folder that cannot be made fails the start here, not later on the download's thread, so that
        // nobody reports the download as queued
        if (!QDir().mkpath(folder)) {
            task->state = TaskStartFailed;
            task->lastError = JXPLAYER_ERR_WRITE;
            return JXPLAYER_ERR_WRITE;
        }
    }
    JXDOWNLOAD handle = nullptr;
    int rc = JXDownloadOpenFile(&handle, target.constData(), &copy);
    VMSDBG_Printf_f(kLogMask, 1, "DownloadRecManager::StartDown", "Down save_path: %s", target.constData());
    if (rc != 0) {
        task->state = TaskStartFailed;
        task->lastError = rc;
        return rc;
    }
    // Attached before the start, so the observer is in place when the first data arrives.
    JXDownloadAttachStream(handle, Observer(), &IJXCallback::OnSignal);
    if (accessKey)
        JXDownloadSetKey(handle, accessKey, accessKey, accessKey);
    rc = JXDownloadStart(handle);
    if (rc != 0) {
        // The record does not hold the handle yet, so CloseHandle could not find it later; it has
        // to be closed here.
        JXDownloadClose(handle);
        task->state = TaskStartFailed;
        task->lastError = rc;
        return rc;
    }
    task->lastError = 0;
    // Stored only after a successful start, so a handle in a record stands for a download that was
    // started.
    task->downloadHandle = handle;
    return 0;
}

// Stops the named task, or without a name the first one that holds a handle. The new state is the
// caller's choice, so the same call serves a task that is done and one that is to wait again.
int DownloadRecManager::StopDown(int /*deviceId*/, int /*channelIndex*/, const char* saveName, int newState)
{
    TaskList* list = GetTaskList();
    if (!list)
        return ErrNoTask;
    const QByteArray wanted(saveName ? saveName : "");
    TaskRecord* task = nullptr;
    if (!wanted.isEmpty()) {
        task = FindByName(wanted);
        if (!task)
            return ErrNoTask;
    } else {
        for (TaskRecord* candidate : *list) {
            if (candidate->downloadHandle) {
                task = candidate;
                break;
            }
        }
    }
    if (!task || !task->downloadHandle)
        return ErrNoHandle;
    int rc = JXDownloadStop(task->downloadHandle);
    // Nothing in the record has changed at this point, so the call can be repeated.
    if (rc != 0)
        return rc;
    QStringList written;
    // Asked after the stop and before the close, since the handle cannot be used once it is
    // closed.
    if (JXDownloadGetFilePaths(task->downloadHandle, &written) == 0 && !written.isEmpty())
        task->writtenPath = written.first();
    JXDownloadDetachStream(task->downloadHandle, Observer(), &IJXCallback::OnSignal);
    rc = JXDownloadClose(task->downloadHandle);
    if (rc != 0)
        return rc;
    task->state = newState;
    task->downloadHandle = nullptr;
    return 0;
}

// On success the return value is the library's status, not 0. Each output pointer may be null. The
// call also stores lastBytes and lastPercent in the record, which the progress over the whole
// store is built from, so a task that is not polled adds old numbers there.
int DownloadRecManager::GetProgress(int /*deviceId*/, int /*channelIndex*/, int* flags, int* percent,
                                    unsigned* bitrate, uint64_t* downloaded, uint64_t* total,
                                    uint64_t* remainingSeconds, const char* saveName)
{
    TaskList* list = GetTaskList();
    if (!list)
        return ErrNoTask;
    const QByteArray wanted(saveName ? saveName : "");
    TaskRecord* task = wanted.isEmpty() ? list->first() : FindByName(wanted);
    if (!task)
        return ErrNoTask;
    if (!task->downloadHandle)
        return ErrNoHandle;
    int libraryFlags = 0;
    int status = 0;
    int libraryPercent = 0;
    int64_t bytes = 0;
    int rc = JXDownloadGetProgressEx(task->downloadHandle, &libraryFlags, &status, &libraryPercent, &bytes);
    if (rc != 0)
        return rc;
    uint64_t bits = 0;
    rc = JXDownloadGetBitrate(task->downloadHandle, &bits);
    if (rc != 0)
        return rc;
    // Held at 99 until the library sets the complete flag: a reported 100 without the flag still
    // shows as 99.
    unsigned shown = qMin(static_cast<unsigned>(libraryPercent), static_cast<unsigned>(kMaxPercent));
    if (libraryFlags & kCompleteFlag)
        shown = kFullPercent;
    const auto done = static_cast<uint64_t>(bytes);
    uint64_t size = task->fileList->GetTotalSize();
    // The listed size can be too small. With 1000 listed and 1200 received, the total becomes
    // 1200, so size - done below is 0 and does not wrap around as an unsigned value.
    if (done > size) {
        size = done;
        task->withinTotal = false;
        task->lastBytes = done;
    } else if (task->withinTotal) {
        task->lastBytes = done;
    }
    if (flags)
        *flags = libraryFlags;
    if (percent)
        *percent = static_cast<int>(shown);
    if (bitrate)
        *bitrate = static_cast<unsigned>(bits);
    if (downloaded)
        *downloaded = done;
    if (total)
        *total = size;
    // The rate comes in bits: 8000000 bits per second are 1000000 bytes, so 30000000 bytes left
    // take 30 seconds. At a rate below one byte per second *remainingSeconds is not written, so
    // the caller has to preset it.
    const uint64_t bytesPerSecond = static_cast<unsigned>(bits) / 8;
    if (remainingSeconds && bytesPerSecond != 0)
        *remainingSeconds = (size - done) / bytesPerSecond;
    task->lastPercent = static_cast<int>(shown);
    return status;
}

// Without a name the first task of the list answers; -1 means that no task was found.
int DownloadRecManager::GetTaskFormat(int /*deviceId*/, int /*channelIndex*/, const char* saveName) const
{
    auto* self = const_cast<DownloadRecManager*>(this);
    TaskList* list = self->GetTaskList();
    if (!list)
        return -1;
    const QByteArray wanted(saveName ? saveName : "");
    const TaskRecord* task = wanted.isEmpty() ? list->first() : FindByName(wanted);
    return task ? task->fileFormat : -1;
}

// Has no fallback to the first task: a missing name is looked up as an empty one. The record stays
// owned by the service, and the pointer is valid until the task is removed.
DownloadRecManager::TaskRecord* DownloadRecManager::FindTask(int /*deviceId*/, int /*channelIndex*/,
                                                             const char* saveName) const
{
    return FindByName(QByteArray(saveName ? saveName : ""));
}

// Closes no handle, so a running download has to go through StopDown first. Pointers to the record
// that were handed out earlier are invalid afterwards.
int DownloadRecManager::RemoveTask(int /*deviceId*/, int /*channelIndex*/, const char* saveName)
{
    TaskList* list = GetTaskList();
    TaskRecord* task = list ? FindByName(QByteArray(saveName ? saveName : "")) : nullptr;
    if (!task)
        return ErrNoTask;
    list->removeOne(task);
    delete task;
    return 0;
}

void DownloadRecManager::RemoveAllTasks()
{
    for (auto& group : m_tasks) {
        for (TaskList& list : group) {
            for (TaskRecord* task : list) {
                // Closed before the delete, because the record holds the one handle by which the
                // download can still be stopped.
                CloseHandle(task);
                delete task;
            }
            // The emptied list stays in the store without pointers to deleted records, and
            // GetTaskList then answers null.
            list.clear();
        }
    }
}
