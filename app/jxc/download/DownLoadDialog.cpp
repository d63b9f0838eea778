/*
 * Keeps a list widget in step with the download service's task list: row n must stand for task n,
 * because an index from one is used on the other. slotDownloadStar lists new tasks, and each gets
 * a timer whose id ties together the item, the task record and the stall entry; timerEvent then
 * moves the queue on. Rows are thrown away and built anew when the order changes, so target, key
 * and last error are kept in maps by save name. The slots behind row buttons find their row
 * through sender().
 */
#include "download/DownLoadDialog.h"

#include "download/DownLoadItemWidget.h"
#include "download/DownloadQueue.h"
#include "download/DownloadRecManager.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "ui_DownLoadDialog.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"
#include "VAZavu/JXRecordFileDesc.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

namespace {
constexpr int kRowHeight = 70;
constexpr int kPollMs = 1000;
// Unchanged polls a running task may collect before it is moved down: 20 at one poll a second is
// about 20 seconds.
constexpr int kStallPolls = 20;
constexpr int kCompleteFlag = 0x20;
constexpr int kPictureFormat = 4;
constexpr int kFullPercent = 100;
constexpr int kNotifySuccess = 0;
constexpr int kNotifyFailure = 1;
// Save names are taken to end in a dot and three letters: for cam1.mp4 the suffix has 4 characters
// and the extension 3.
constexpr int kSuffixLength = 4;
constexpr int kExtensionLength = 3;

QString Text(const char* key)
{
    return VMSTranslator::Text(QLatin1String(key));
}

} // namespace

DownLoadDialog::DownLoadDialog(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::Popup | Qt::NoDropShadowWindowHint),
      m_ui(std::make_unique<Ui::DownLoadDialog>()), m_service(nullptr), m_menu(new QMenu(this))
{
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    SetTitle(Text("K3581_PlayBackDownload"));
    SetMovementMode(0);
    m_menu->addAction(Text("K6498_ClearAll"))->setData(QStringLiteral("clear"));
    connect(m_menu, &QMenu::triggered, this, &DownLoadDialog::MenuTriggered);
    m_service = DownloadRecManager::GetInstance();
    m_ui->label_noTask->setText(Text("K3515_NoTask"));
    // No row exists yet, so this hides the list and shows the label.
    checkIsHaveTask();
    connect(this, &DownLoadDialog::SignalDeviceKeyChanged, this, &DownLoadDialog::OnDevKeyChanged);
}

// Defined here, where the form's full type is included, because unique_ptr needs it to delete the
// form and the header only declares it.
DownLoadDialog::~DownLoadDialog() = default;

bool DownLoadDialog::IsDownloading() const
{
    return m_service->IsDownloading();
}

void DownLoadDialog::StopAllDownloads()
{
    SlotClearAll();
}

int DownLoadDialog::GetRowCount() const
{
    return m_ui->listWidget->count();
}

DownLoadItemWidget* DownLoadDialog::GetRow(int index) const
{
    // An index outside the list gives a null item and so a null row, which lets callers ask for
    // index + 1 on the last row.
    QListWidgetItem* item = m_ui->listWidget->item(index);
    return item ? qobject_cast<DownLoadItemWidget*>(m_ui->listWidget->itemWidget(item)) : nullptr;
}

DownLoadItemWidget* DownLoadDialog::FindRow(const QByteArray& saveName) const
{
    for (int i = 0; i < GetRowCount(); ++i) {
        DownLoadItemWidget* row = GetRow(i);
        if (row && saveName == row->GetFileName())
            return row;
    }
    return nullptr;
}

int DownLoadDialog::IndexOfTimer(int timerId) const
{
    for (int i = 0; i < GetRowCount(); ++i) {
        // NewRow stored the timer id in the item, so a tick still finds its row after a rebuild
        // has moved it.
        if (m_ui->listWidget->item(i)->data(Qt::UserRole).toInt() == timerId)
            return i;
    }
    return -1;
}

int DownLoadDialog::IndexOfRow(const DownLoadItemWidget* row) const
{
    for (int i = 0; i < GetRowCount(); ++i) {
        if (GetRow(i) == row)
            return i;
    }
    return -1;
}

DownLoadItemWidget* DownLoadDialog::SenderRow() const
{
    // sender() is set only while a slot runs through a signal. On a direct call, or with a sender
    // of another type, the result is null and the calling slots return.
    return qobject_cast<DownLoadItemWidget*>(sender());
}

void DownLoadDialog::slotDownloadStar(long devid, uint chn, const char* strDst, const char* szKey)
{
    // Listing comes first: it turns newly added tasks into waiting or downloading ones, and the
    // search for a waiting task below depends on that.
    AddTaskItems(devid, chn, strDst, szKey);
    checkIsHaveTask();
    // a failed start leaves nothing running: the queue goes on with the first waiting task
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    if (list && !AnyRunning()) {
        const int next = DownloadQueue::NextWaiting(*list, -1);
        if (next >= 0) {
            // The task about to start and the one behind it lose their arrows, so neither can be
            // moved by them once the first one runs.
            HideOrderOfRow(next);
            HideOrderOfRow(next + 1);
            StartRow(next);
        }
    }
}

bool DownLoadDialog::AnyRunning() const
{
    if (DownloadRecManager::TaskList* list = m_service->GetTaskList()) {
        for (const DownloadRecManager::TaskRecord* task : *list) {
            // TaskAddedStarted counts too: such a task already runs but has no row yet, as
            // AddTaskItems has not turned it into TaskDownloading.
            if (task->state == TaskDownloading || task->state == TaskAddedStarted)
                return true;
        }
    }
    return false;
}

DownLoadItemWidget* DownLoadDialog::NewRow(const QByteArray& saveName, const Target& target, int timerId)
{
    auto* row = new DownLoadItemWidget();
    row->SetDevId(target.devId);
    row->SetChn(target.chn);
    row->SetDstPath(target.dst.constData());
    row->SetKey(target.key.constData());
    row->SetFileName(saveName.constData());
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(0, kRowHeight));
    item->setData(Qt::UserRole, timerId);
    m_ui->listWidget->addItem(item);
    // The item must be in the list before it can carry a widget; from then on the list owns both.
    m_ui->listWidget->setItemWidget(item, row);
    row->SetListItem(item);
    row->SetShowName(QString::fromUtf8(saveName));
    ConnectRow(row);
    return row;
}

void DownLoadDialog::AddTaskItems(long devid, uint chn, const char* strDst, const char* szKey)
{
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    if (!list)
        return;
    Target target;
    target.devId = static_cast<int>(devid);
    target.chn = static_cast<int>(chn);
    target.dst = QByteArray(strDst ? strDst : "");
    target.key = QByteArray(szKey ? szKey : "");
    for (int i = 0; i < list->size(); ++i) {
        DownloadRecManager::TaskRecord* task = list->at(i);
        // a page's start that failed is listed too, with its failure and retry, so that it never hides
        const bool failedUnlisted = task->state == TaskStartFailed && task->timerId < 0;
        // Tasks listed by an earlier call are skipped: their state was rewritten to waiting or
        // downloading or, after a failed start, their timer id is no longer negative. Without this
        // a second call would add them twice.
        if (task->state != TaskAdded && task->state != TaskAddedStarted && !failedUnlisted)
            continue;
        // Kept outside the row as well, because RebuildItems makes its new rows from this entry.
        m_targets.insert(task->saveName, target);
        // A waiting task gets its timer too; timerEvent ignores the ticks until the row is
        // downloading.
        const int timerId = startTimer(kPollMs, Qt::CoarseTimer);
        m_stallMap.insert(timerId, Stall());
        task->timerId = timerId;
        DownLoadItemWidget* row = NewRow(task->saveName, target, timerId);
        if (failedUnlisted) {
            // Error code and state go in before UpdateSpeed, which builds the status line from
            // both.
            row->SetErrorCode(task->lastError);
            m_errors.insert(task->saveName, task->lastError);
            row->SetDownState(TaskStartFailed);
            row->UpdateSpeed(0, 0, 0, 0);
        } else if (task->state == TaskAddedStarted) {
            task->state = TaskDownloading;
            row->SetDownState(TaskDownloading);
        } else {
            task->state = TaskWaiting;
            row->SetDownState(TaskWaiting);
            row->UpdateSpeed(0, 0, 0, 0);
        }
        task->orderFlag = static_cast<uint8_t>(DownloadQueue::ListedOrderFlag(*list, i));
        row->SetOrderVisible(task->orderFlag != 0);
    }
}

void DownLoadDialog::ConnectRow(DownLoadItemWidget* row)
{
    // The row itself sends these signals, which SenderRow relies on. RemoveRow and RebuildItems
    // cut them all at once with disconnect(this).
    connect(row, &DownLoadItemWidget::signal_stopDown, this, &DownLoadDialog::slotDownloadStop);
    connect(row, &DownLoadItemWidget::signal_delTask, this, &DownLoadDialog::slotDelItemAndTask);
    connect(row, &DownLoadItemWidget::signal_showFile, this, &DownLoadDialog::slotShowFile);
    connect(row, &DownLoadItemWidget::signal_playfile, this, &DownLoadDialog::slotPlayFile);
    connect(row, &DownLoadItemWidget::signal_orderUp, this, &DownLoadDialog::slotOrderUp);
    connect(row, &DownLoadItemWidget::signal_orderDown, this, &DownLoadDialog::slotOrderDown);
    connect(row, &DownLoadItemWidget::signal_quicktop, this, &DownLoadDialog::SlotQuickTop);
    connect(row, &DownLoadItemWidget::signal_clear, this, &DownLoadDialog::SlotClearAll);
    connect(row, &DownLoadItemWidget::signal_downloadretry, this, &DownLoadDialog::SlotDownloadRetry);
}

void DownLoadDialog::checkIsHaveTask()
{
    const bool rows = GetRowCount() > 0;
    // Exactly one of the two is visible, so this has to run after rows were added or removed.
    m_ui->listWidget->setVisible(rows);
    m_ui->label_noTask->setVisible(!rows);
}

int DownLoadDialog::GetWholeProgress() const
{
    return DownloadQueue::WholeProgress(*m_service->GetTaskMap());
}

void DownLoadDialog::StartRow(int index)
{
    // Goes down the list until a start succeeds: if rows 1, 2 and 3 wait and 1 is refused, 2 is
    // tried next. The search goes on from the refused row and gives -1 when no waiting task is
    // left below it, which ends the loop.
    for (int at = index; at >= 0 && at < GetRowCount();) {
        DownLoadItemWidget* row = GetRow(at);
        if (!row)
            return;
        const int rc = m_service->StartDown(row->GetDevId(), row->GetChn(), row->GetDstPath(), row->GetKey(),
                                            row->GetFileName());
        if (rc == 0) {
            row->SetErrorCode(0);
            m_errors.remove(row->GetFileName());
            row->SetDownState(TaskDownloading);
            // The stall count begins anew; an old count of 20 would move the row down at its first
            // poll.
            m_stallMap[m_ui->listWidget->item(at)->data(Qt::UserRole).toInt()] = Stall();
            return;
        }
        // refused (no space, no device): the row shows why and offers retry; the queue goes on
        row->SetErrorCode(rc);
        m_errors.insert(row->GetFileName(), rc);
        row->SetDownState(TaskStartFailed);
        row->UpdateSpeed(0, 0, 0, 0);
        DownloadRecManager::TaskList* list = m_service->GetTaskList();
        at = list ? DownloadQueue::NextWaiting(*list, at) : -1;
        // the task that starts instead and the one behind it keep their places
        if (at >= 0) {
            HideOrderOfRow(at);
            HideOrderOfRow(at + 1);
        }
    }
}

void DownLoadDialog::HideOrderOfRow(int index)
{
    DownLoadItemWidget* row = GetRow(index);
    if (!row)
        return;
    // The flag in the task record is cleared along with the arrows, because RebuildItems sets the
    // arrows of new rows from it. An index past the end was ignored above, so callers may pass
    // next + 1 unchecked.
    row->SetOrderVisible(false);
    if (DownloadRecManager::TaskRecord* task = m_service->FindTask(0, 0, row->GetFileName()))
        task->orderFlag = 0;
}

void DownLoadDialog::timerEvent(QTimerEvent* event)
{
    const int timerId = event->timerId();
    const int index = IndexOfTimer(timerId);
    DownLoadItemWidget* row = index >= 0 ? GetRow(index) : nullptr;
    // Ticks of waiting, finished and failed rows end here; their timers keep running until
    // RemoveRow kills them.
    if (!row || row->GetDownState() != TaskDownloading)
        return;
    int flags = 0;
    int percent = 0;
    unsigned bitrate = 0;
    uint64_t downloaded = 0;
    uint64_t total = 0;
    uint64_t left = 0;
    const int dev = row->GetDevId();
    const int chn = row->GetChn();
    const QByteArray name(row->GetFileName());
    const int r = m_service->GetProgress(dev, chn, &flags, &percent, &bitrate, &downloaded, &total, &left,
                                         name.constData());
    const int format = m_service->GetTaskFormat(dev, chn, name.constData());
    if (r < 0) {
        row->SetErrorCode(r);
        // Stored in the map because SlotQuickBottom replaces this row, and the new one reads its
        // error from there.
        m_errors.insert(name, r);
        SlotQuickBottom(row);
        return;
    }
    // Arriving data outdates an earlier error. It is cleared before UpdateSpeed so that the status
    // line is no longer built from it.
    if (downloaded > 0) {
        row->SetErrorCode(0);
        m_errors.remove(name);
    }
    emit signal_showwholeprogress(GetWholeProgress());
    row->SetProgress(percent);
    // For a picture task the rate is all ones and the sizes are zero, so none of the polled
    // figures reach the status line.
    if (format == kPictureFormat)
        row->UpdateSpeed(0xFFFFFFFFu, 0, 0, 0);
    else
        row->UpdateSpeed(bitrate, downloaded, total, left);
    // Only this one bit counts: flags 0x21 & 0x20 gives 0x20, complete, while 0x01 gives 0. The
    // row's state changes first, so later ticks return at the top and completion is handled once.
    if (flags & kCompleteFlag) {
        row->SetDownState(TaskStopped);
        if (m_service->StopDown(dev, chn, name.constData(), TaskStopped) < 0)
            return;
        emit signal_showwholeprogress(GetWholeProgress());
        // the next waiting row, never a finished one again
        DownloadRecManager::TaskList* list = m_service->GetTaskList();
        const int next = list ? DownloadQueue::NextWaiting(*list, -1) : -1;
        if (next >= 0) {
            HideOrderOfRow(next);
            HideOrderOfRow(next + 1);
            StartRow(next);
        }
        return;
    }
    Stall& stall = m_stallMap[timerId];
    // Example: after a start the entry is 0 percent, 0 bytes. Twenty polls that still report 0 and
    // 0 raise the count to 20, and the next poll moves the task to the bottom.
    if (stall.count >= kStallPolls) {
        SlotQuickBottom(row);
        return;
    }
    if (percent == stall.percent && downloaded == stall.bytes) {
        ++stall.count;
        return;
    }
    // A change in either percent or bytes is progress: the new figures are remembered and the
    // count returns to 0.
    stall = Stall{percent, 0, downloaded};
}

void DownLoadDialog::RemoveRow(int index)
{
    QListWidgetItem* item = m_ui->listWidget->item(index);
    if (!item)
        return;
    const int timerId = item->data(Qt::UserRole).toInt();
    killTimer(timerId);
    m_stallMap.remove(timerId);
    // The widget is fetched before removeItemWidget, after which the list no longer knows it. The
    // timer is already dead by then, so no tick can look for a missing row.
    QWidget* row = m_ui->listWidget->itemWidget(item);
    m_ui->listWidget->removeItemWidget(item);
    delete m_ui->listWidget->takeItem(index);
    if (row) {
        row->disconnect(this);
        // Deleted later, not now: this often runs inside a slot called by a signal of this very
        // row.
        row->deleteLater();
    }
}

void DownLoadDialog::slotDownloadStop()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row || !m_service || !row->GetListItem())
        return;
    // Index, name, device and channel are taken before RemoveRow, which hands the row over for
    // deletion. The later steps and the choice of the next task work from these copies.
    const int index = IndexOfRow(row);
    const QByteArray name(row->GetFileName());
    const int dev = row->GetDevId();
    const int chn = row->GetChn();
    RemoveRow(index);
    checkIsHaveTask();
    emit signal_showwholeprogress(kFullPercent);
    const int stopped = m_service->StopDown(dev, chn, name.constData(), TaskStopped);
    if (stopped == 0)
        ZODUD::NotifierManager::instance().notify(Text("K4712_Success"), Text("K3588_StopDownloadSuccess"),
                                                  kNotifySuccess, QStringLiteral("#"));
    else
        ZODUD::NotifierManager::instance().notify(Text("K4711_Fail"), Text("K3589_StopDownloadFail"),
                                                  kNotifyFailure, QStringLiteral("#"));
    m_targets.remove(name);
    m_errors.remove(name);
    // The task leaves the list only after StopDown has closed it; if the service refuses, no other
    // task is started.
    if (m_service->RemoveTask(dev, chn, name.constData()) < 0)
        return;
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    if (!list || AnyRunning())
        return;
    // the row that followed the stopped one when it waits, else the first waiting one after it, else from
    // the top; a finished or failed row is never started again here
    int next = DownloadQueue::NextWaiting(*list, index - 1);
    // Example: when row 2 is stopped, the old row 3 becomes row 2, and the search given 1 begins
    // there. Only if nothing waits from there down is the whole list searched.
    if (next < 0)
        next = DownloadQueue::NextWaiting(*list, -1);
    if (next >= 0) {
        HideOrderOfRow(next);
        HideOrderOfRow(next + 1);
        StartRow(next);
    }
}

void DownLoadDialog::slotDelItemAndTask()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row || !row->GetListItem())
        return;
    const int index = IndexOfRow(row);
    const QByteArray name(row->GetFileName());
    int flag = 1;
    if (DownloadRecManager::TaskList* list = m_service->GetTaskList()) {
        DownloadRecManager::TaskRecord* task = m_service->FindTask(0, 0, name.constData());
        if (task) {
            // The next task inherits the order flag of the deleted one. With flags 0, 0, 1, 1,
            // deleting the second leaves 0, 0, 1, so the task behind the running one still has no
            // arrows.
            flag = task->orderFlag;
            const int at = list->indexOf(task);
            if (at + 1 < list->size())
                list->at(at + 1)->orderFlag = static_cast<uint8_t>(flag);
        }
    }
    // Must come before RemoveRow, after which the following row would be at index and not at index
    // + 1.
    if (DownLoadItemWidget* next = GetRow(index + 1))
        next->SetOrderVisible(flag != 0);
    m_service->RemoveTask(row->GetDevId(), row->GetChn(), name.constData());
    m_targets.remove(name);
    m_errors.remove(name);
    RemoveRow(index);
    checkIsHaveTask();
}

void DownLoadDialog::SlotClearAll()
{
    if (GetRowCount() == 0 || !GetRow(0))
        return;
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    if (!list)
        return;
    for (DownloadRecManager::TaskRecord* task : *list) {
        // One task downloads at a time, so the search ends at the first hit.
        if (task->state == TaskDownloading) {
            m_service->StopDown(task->deviceId, task->channelIndex, task->saveName.constData(), TaskStopped);
            break;
        }
    }
    // Taken from the end, so the indexes of the remaining rows do not shift; RemoveRow also kills
    // their timers.
    while (GetRowCount() > 0)
        RemoveRow(GetRowCount() - 1);
    // a task stays in the list only as long as it is open somewhere: close any left before freeing it
    while (DownloadRecManager::TaskList* rest = m_service->GetTaskList()) {
        DownloadRecManager::TaskRecord* task = rest->first();
        if (task->downloadHandle)
            m_service->StopDown(0, 0, task->saveName.constData(), TaskStopped);
        // A refused removal has to end the loop, since the same first task would come up again
        // without end.
        if (m_service->RemoveTask(0, 0, task->saveName.constData()) != 0)
            break;
    }
    m_targets.clear();
    m_errors.clear();
    checkIsHaveTask();
    emit signal_showwholeprogress(kFullPercent);
}

void DownLoadDialog::SlotDownloadRetry()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    // A refused retry changes nothing: the row keeps its error, its state and its retry button.
    if (m_service->StartDown(row->GetDevId(), row->GetChn(), row->GetDstPath(), row->GetKey(),
                             row->GetFileName()) == 0) {
        row->SetErrorCode(0);
        m_errors.remove(row->GetFileName());
        row->SetDownState(TaskDownloading);
    }
}

QString DownLoadDialog::RowFilePath(const DownLoadItemWidget* row) const
{
    // the file really written: an older file of the same name is never replaced
    const DownloadRecManager::TaskRecord* task = m_service->FindTask(0, 0, row->GetFileName());
    if (task && !task->writtenPath.isEmpty())
        return task->writtenPath;
    // Used when the task is gone or has no written path yet. A folder /rec/ and the name a.mp4
    // join to /rec//a.mp4, which cleanPath turns into /rec/a.mp4.
    const QString folder = DownloadQueue::LocatorFolder(QByteArray(row->GetDstPath()));
    return QDir::cleanPath(folder + QLatin1Char('/') + QString::fromUtf8(row->GetFileName()));
}

void DownLoadDialog::slotPlayFile()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    const QString name = QString::fromUtf8(row->GetFileName());
    // For cam1.mp4 the address gets format=mp4, and the name shown to the player below is cam1.
    const QString extension = name.right(kExtensionLength);
    const QString path = RowFilePath(row);
    auto* file = new CJXFileDesc();
    file->SetUri((QStringLiteral("filer://local/type=rec&format=") + extension + QStringLiteral("&filename=") +
                  path)
                     .toUtf8()
                     .constData());
    file->SetFileName(name.left(name.size() - kSuffixLength));
    CJXFileDescList files(1);
    files.Add(file);
    JXRecordGetFileDesc(&files);
    // Declared after files, so the player, which is given the address of that list, is destroyed
    // before it. exec blocks until the window closes, which keeps both alive during playback.
    JXCPlayer player;
    player.GetPlayerWidget()->SetPlayerMode(1);
    player.SetFileList(&files);
    player.StartPlay();
    player.exec(ZODUD::ShowModalWindow);
}

void DownLoadDialog::slotShowFile()
{
    DownLoadItemWidget* row = SenderRow();
    if (!row)
        return;
    const QString path = RowFilePath(row);
    // the desktop's file manager, reached without a shell: the file selected, or its folder
    if (DesktopOpener::ShowInFolder(path))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // The folder may not exist yet, for instance before a first download, so it is created before
    // it is opened.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    DesktopOpener::OpenLocal(folder);
}

void DownLoadDialog::SlotQuickBottom(DownLoadItemWidget* itemWidget)
{
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    if (!list || !itemWidget)
        return;
    DownloadRecManager::TaskRecord* task = m_service->FindTask(0, 0, itemWidget->GetFileName());
    if (!task)
        return;
    // The download is closed before the task moves. Any other refusal than the missing handle
    // below leaves the order and the rows as they are.
    const int rc = m_service->StopDown(task->deviceId, task->channelIndex, task->saveName.constData(),
                                       TaskStopped);
    // a task whose start failed holds no download: it counts as stopped (a finished one never moves)
    const bool neverOpened = rc == DownloadRecManager::ErrNoHandle && task->state != TaskStopped;
    if (rc != 0 && !neverOpened)
        return;
    // Moves the task and hands back the one to start in its place, or null when there is none. The
    // rows are rebuilt in both cases, after which itemWidget must not be used.
    DownloadRecManager::TaskRecord* chosen = DownloadQueue::MoveToBottom(list, task);
    RebuildItems(QByteArray());
    if (!chosen)
        return;
    // Valid as a row index because RebuildItems has just made the rows in list order.
    const int index = list->indexOf(chosen);
    m_ui->listWidget->setCurrentRow(index);
    StartRow(index);
}

void DownLoadDialog::SlotQuickTop()
{
    DownLoadItemWidget* row = SenderRow();
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    if (!row || !list)
        return;
    DownloadRecManager::TaskRecord* task = m_service->FindTask(0, 0, row->GetFileName());
    DownloadRecManager::TaskRecord* displaced = nullptr;
    // On false the list is left alone here and the rows are not rebuilt, which also keeps the
    // selection.
    if (!DownloadQueue::MoveBehindRunning(list, task, &displaced))
        return;
    RebuildItems(displaced->saveName);
}

void DownLoadDialog::slotOrderUp()
{
    DownLoadItemWidget* row = SenderRow();
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    DownloadRecManager::TaskRecord* task = row && list ? m_service->FindTask(0, 0, row->GetFileName()) : nullptr;
    DownloadRecManager::TaskRecord* other = task ? DownloadQueue::Neighbour(*list, task, true) : nullptr;
    if (!other)
        return;
    // SwapTask gets the two records but not the list, and the name to select is read from other
    // only after the swap. Keep this order here and in slotOrderDown.
    SwapTask(task, other);
    RebuildItems(other->saveName);
}

void DownLoadDialog::slotOrderDown()
{
    DownLoadItemWidget* row = SenderRow();
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    DownloadRecManager::TaskRecord* task = row && list ? m_service->FindTask(0, 0, row->GetFileName()) : nullptr;
    DownloadRecManager::TaskRecord* other = task ? DownloadQueue::Neighbour(*list, task, false) : nullptr;
    // No neighbour to change places with, no row behind the signal or no task list: each leaves
    // the order as it is.
    if (!other)
        return;
    SwapTask(task, other);
    RebuildItems(other->saveName);
}

void DownLoadDialog::SwapTask(DownloadRecManager::TaskRecord* first, DownloadRecManager::TaskRecord* second)
{
    DownloadQueue::SwapTask(first, second);
}

void DownLoadDialog::RebuildItems(const QByteArray& selectName)
{
    // Emptying the list resets the scroll bar, so its value is put back once the new rows are in.
    const int scroll = m_ui->listWidget->verticalScrollBar()->value();
    while (GetRowCount() > 0) {
        QListWidgetItem* item = m_ui->listWidget->item(0);
        QWidget* row = m_ui->listWidget->itemWidget(item);
        // RemoveRow is not used here because it would kill the timers, and the tasks keep their
        // timer ids for the new rows.
        m_ui->listWidget->removeItemWidget(item);
        delete m_ui->listWidget->takeItem(0);
        if (row) {
            row->disconnect(this);
            row->deleteLater();
        }
    }
    DownloadRecManager::TaskList* list = m_service->GetTaskList();
    if (list) {
        for (DownloadRecManager::TaskRecord* task : *list) {
            // A save name without an entry gets a default target, with device 0 and channel -1.
            DownLoadItemWidget* row = NewRow(task->saveName, m_targets.value(task->saveName), task->timerId);
            row->SetErrorCode(m_errors.value(task->saveName, 0));
            row->SetDownState(task->state);
            row->SetOrderVisible(task->orderFlag != 0);
            // A downloading row without an error is left out: its status line is filled by its
            // next poll. The others would stay blank, as timerEvent skips them.
            if (task->state != TaskDownloading || row->GetErrorCode() != 0)
                row->UpdateSpeed(0, 0, 0, 0);
            if (task->saveName == selectName)
                m_ui->listWidget->setCurrentItem(row->GetListItem());
            // A change of order gives each task a full stall allowance again.
            m_stallMap[task->timerId] = Stall();
        }
    }
    m_ui->listWidget->verticalScrollBar()->setValue(scroll);
}

void DownLoadDialog::OnDevKeyChanged(uint devid, QString key)
{
    // every row of the device takes the new key, not only the first
    const QByteArray bytes = key.toLatin1();
    for (int i = 0; i < GetRowCount(); ++i) {
        DownLoadItemWidget* row = GetRow(i);
        if (row && row->GetDevId() == static_cast<int>(devid)) {
            row->SetKey(bytes.constData());
            // The stored target changes too, or the next rebuild would bring the old key back. A
            // running download is not touched; the new key is used at the next StartDown.
            m_targets[QByteArray(row->GetFileName())].key = bytes;
        }
    }
}

void DownLoadDialog::MenuTriggered(QAction* action)
{
    // The action is known by its data, since its label is translated.
    if (action && action->data().toString() == QLatin1String("clear"))
        SlotClearAll();
}

void DownLoadDialog::contextMenuEvent(QContextMenuEvent* event)
{
    Q_UNUSED(event)
    m_menu->exec(QCursor::pos());
}

bool DownLoadDialog::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched)
    Q_UNUSED(event)
    return true;
}

void DownLoadDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    // A widget with its own paintEvent has to draw PE_Widget itself for a style sheet background
    // to appear.
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DownLoadDialog::showEvent(QShowEvent* event)
{
    Q_UNUSED(event)
}

void DownLoadDialog::hideEvent(QHideEvent* event)
{
    // A popup also closes on a click outside it, so the signal is sent from this event and not
    // from a button.
    Q_UNUSED(event)
    emit signal_hideDownLoadDialog();
}
