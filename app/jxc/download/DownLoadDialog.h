#pragma once

#include "download/DownloadRecManager.h"

#include "Plimsa/FrameLessDialog.h"

#include <QByteArray>
#include <QHash>
#include <QMap>

#include <cstdint>
#include <memory>

class DownLoadItemWidget;
class QAction;
class QListWidgetItem;
class QMenu;

namespace Ui {
class DownLoadDialog;
}

// The download window under the main window's download button: one row per task of the download service,
// in the service's order. One task downloads at a time: a page starts the first, the window each next one
// when the running one completes, is stopped, fails or stalls. Polls the running task once a second.
class DownLoadDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit DownLoadDialog(QWidget* parent = nullptr);
    ~DownLoadDialog() override;

    bool IsDownloading() const;
    void StopAllDownloads();
    int GetWholeProgress() const;
    int GetRowCount() const;
    DownLoadItemWidget* GetRow(int index) const;
    DownLoadItemWidget* FindRow(const QByteArray& saveName) const;
    Ui::DownLoadDialog* GetForm() const { return m_ui.get(); }
    QMenu* GetMenu() const { return m_menu; }

signals:
    void signal_hideDownLoadDialog();
    void signal_showwholeprogress(int progress);
    void SignalDeviceKeyChanged(uint devid, QString key);

private slots:
    // The texts are copied: the sender's buffers need not outlive the call.
    void slotDownloadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void slotDownloadStop();
    void checkIsHaveTask();
    void slotDelItemAndTask();
    void slotShowFile();
    void slotPlayFile();
    void slotOrderUp();
    void slotOrderDown();
    void SlotQuickTop();
    void SlotQuickBottom(DownLoadItemWidget* itemWidget);
    void SlotClearAll();
    void SlotDownloadRetry();
    void MenuTriggered(QAction* action);
    void OnDevKeyChanged(uint devid, QString key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Where a task goes and with which key; kept per task so that every row starts its own.
    struct Target
    {
        int devId = 0;
        int chn = -1;
        QByteArray dst;
        QByteArray key;
    };
    struct Stall
    {
        int percent = 0;
        int count = 0;
        uint64_t bytes = 0;
    };

    void AddTaskItems(long devid, uint chn, const char* strDst, const char* szKey);
    DownLoadItemWidget* NewRow(const QByteArray& saveName, const Target& target, int timerId);
    void ConnectRow(DownLoadItemWidget* row);
    int IndexOfTimer(int timerId) const;
    int IndexOfRow(const DownLoadItemWidget* row) const;
    DownLoadItemWidget* SenderRow() const;
    // Starts a row's task; a refused start shows on the row and the next waiting row starts instead.
    void StartRow(int index);
    void HideOrderOfRow(int index);
    bool AnyRunning() const;
    void RebuildItems(const QByteArray& selectName);
    void SwapTask(DownloadRecManager::TaskRecord* first, DownloadRecManager::TaskRecord* second);
    QString RowFilePath(const DownLoadItemWidget* row) const;
    void RemoveRow(int index);

    std::unique_ptr<Ui::DownLoadDialog> m_ui;
    DownloadRecManager* m_service;
    QMenu* m_menu;
    QMap<int, Stall> m_stallMap;
    QHash<QByteArray, Target> m_targets;
    QHash<QByteArray, int> m_errors;
};
