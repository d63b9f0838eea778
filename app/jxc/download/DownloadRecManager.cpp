#include "download/DownloadRecManager.h"

#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/JXDownloadFile.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr int kPollMs = 500;
constexpr int kSuffixLength = 4; // ".mp4", ".dav", ...
constexpr int kKeyCopies = 3;

QPointer<QTimer>& PollTimer()
{
    static QPointer<QTimer> timer;
    return timer;
}

bool IsRunning(int state)
{
    return state == DownloadRecManager::TaskStarted || state == DownloadRecManager::TaskStartedFromQueue;
}
} // namespace

DownloadRecManager* DownloadRecManager::GetInstance()
{
    static DownloadRecManager manager;
    return &manager;
}

int DownloadRecManager::AddStartedTask(long deviceId, unsigned int channel, const QString& name)
{
    Task task;
    task.deviceId = deviceId;
    task.channel = channel;
    task.name = name;
    task.state = TaskStarted;
    m_tasks.append(task);
    return m_tasks.size() - 1;
}

QString DownloadRecManager::SafeSaveName(const QString& name)
{
    QString safe = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    safe.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f&=?#%]")));
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("download") : safe;
}

int DownloadRecManager::AddTask(const CJXFileDescList* files, int deviceId, int channel, int format,
                                int keepName)
{
    if (!files || files->GetCount() == 0)
        return -1;
    Task task;
    task.deviceId = deviceId;
    task.channel = static_cast<unsigned int>(channel);
    task.format = format;
    task.keepName = keepName != 0;
    task.files = std::make_shared<CJXFileDescList>(1);
    task.files->CopyFrom(*files);
    task.name = SafeSaveName(QString::fromUtf8(files->GetHead()->GetFileName().c_str()));
    if (!task.keepName) {
        // the same file asked for again: a running number keeps the names apart
        const QByteArray uri = files->GetHead()->GetUri().ToByteArray();
        int same = 0;
        for (const Task& queued : m_tasks) {
            if (queued.files && queued.files->GetCount() > 0 &&
                queued.files->GetHead()->GetUri().ToByteArray() == uri)
                ++same;
        }
        if (same > 0)
            task.name.insert(qMax(0, task.name.size() - kSuffixLength), QStringLiteral("(%1)").arg(same));
    }
    m_tasks.append(task);
    return -1;
}

int DownloadRecManager::StartDown(int /*deviceId*/, int /*channel*/, const char* locator,
                                  const char* accessKey, const char* name)
{
    if (!locator)
        return -1;
    const QString wanted = name ? QString::fromUtf8(name) : QString();
    for (Task& task : m_tasks) {
        if (task.state != TaskQueued || (!wanted.isEmpty() && task.name != wanted))
            continue;
        if (!task.files || task.files->GetCount() == 0)
            return -1;
        task.state = wanted.isEmpty() ? TaskStartedFromQueue : TaskStarted;
        return Start(&task, QString::fromUtf8(locator), accessKey ? QString::fromUtf8(accessKey) : QString());
    }
    return -1;
}

int DownloadRecManager::Start(Task* task, const QString& locator, const QString& key)
{
    task->locator = locator;
    task->accessKey = key;
    QString target = locator;
    if (task->keepName)
        target += QStringLiteral("&filename=") + task->name;
    JXDOWNLOAD handle = nullptr;
    int rc = JXDownloadOpenFile(&handle, target.toUtf8().constData(), task->files.get());
    if (rc == 0 && !key.isEmpty()) {
        const QByteArray bytes = key.toUtf8();
        for (int i = 0; i < kKeyCopies && rc == 0; ++i)
            rc = JXDownloadSetKey(handle, bytes.constData(), bytes.constData(), bytes.constData());
    }
    if (rc == 0)
        rc = JXDownloadStart(handle);
    if (rc != 0) {
        if (handle)
            JXDownloadClose(handle);
        task->state = TaskFailed;
        task->error = rc;
        return rc;
    }
    task->handle = handle;
    EnsurePolling();
    return 0;
}

void DownloadRecManager::EnsurePolling()
{
    QPointer<QTimer>& timer = PollTimer();
    if (timer || !QCoreApplication::instance())
        return;
    timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kPollMs);
    QObject::connect(timer, &QTimer::timeout, [] { GetInstance()->Poll(); });
    timer->start();
}

void DownloadRecManager::Poll()
{
    for (Task& task : m_tasks) {
        if (!IsRunning(task.state) || !task.handle)
            continue;
        int status = 0;
        int error = 0;
        int64_t percent = 0;
        if (JXDownloadGetProgress(task.handle, &status, &error, &percent) != 0)
            continue;
        if (!(status & (JXDOWNLOAD_STATUS_DONE | JXDOWNLOAD_STATUS_FAILED)))
            continue;
        JXDownloadGetFilePaths(task.handle, &task.written);
        JXDownloadClose(task.handle);
        task.handle = nullptr;
        task.error = error;
        task.state = (status & JXDOWNLOAD_STATUS_FAILED) || error != 0 ? TaskFailed : TaskDone;
    }
    if (IsDownloading())
        return;
    // one at a time: the next queued task that knows where it goes
    for (Task& task : m_tasks) {
        if (task.state != TaskQueued || task.locator.isEmpty())
            continue;
        task.state = TaskStartedFromQueue;
        if (Start(&task, task.locator, task.accessKey) == 0)
            return;
    }
}

void DownloadRecManager::SetQueuedTarget(const QString& locator, const QString& accessKey)
{
    for (Task& task : m_tasks) {
        if (task.state == TaskQueued && task.locator.isEmpty()) {
            task.locator = locator;
            task.accessKey = accessKey;
        }
    }
    EnsurePolling();
}

bool DownloadRecManager::IsDownloading() const
{
    for (const Task& task : m_tasks) {
        if (IsRunning(task.state))
            return true;
    }
    return false;
}

void DownloadRecManager::StopAll()
{
    for (Task& task : m_tasks) {
        if (task.handle) {
            JXDownloadStop(task.handle);
            JXDownloadClose(task.handle);
            task.handle = nullptr;
        }
    }
    m_tasks.clear();
}
