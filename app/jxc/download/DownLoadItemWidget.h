#pragma once

#include <QByteArray>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QListWidgetItem;
class QMenu;

namespace Ui {
class DownLoadItemWidget;
}

// One row of the download window: a task's name, progress and status line, and the buttons that act on
// it. It decides nothing: every button and menu choice leaves as a signal. It carries what the window needs
// to start its task again (device, channel, target locator, access key) and the task's save name.
class DownLoadItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DownLoadItemWidget(QWidget* parent = nullptr);
    ~DownLoadItemWidget() override;

    void SetDevId(int id) { m_devId = id; }
    int GetDevId() const { return m_devId; }
    void SetChn(int channel) { m_chn = channel; }
    int GetChn() const { return m_chn; }
    // The texts hold at most 511 bytes; a missing text changes nothing.
    void SetDstPath(const char* locator);
    const char* GetDstPath() const { return m_strDst.constData(); }
    void SetKey(const char* key);
    const char* GetKey() const { return m_szKey.constData(); }
    void SetFileName(const char* name);
    const char* GetFileName() const { return m_fileName.constData(); }
    void SetDownState(int state);
    int GetDownState() const { return m_downState; }
    void SetListItem(QListWidgetItem* item) { m_item = item; }
    QListWidgetItem* GetListItem() const { return m_item; }
    void SetErrorCode(int code) { m_errorCode = code; }
    int GetErrorCode() const { return m_errorCode; }
    void SetOrderVisible(bool visible);
    void SetProgress(int percent);
    void SetShowName(const QString& name);
    void UpdateSpeed(unsigned bitsPerSecond, uint64_t downloaded, uint64_t total, uint64_t secondsLeft);

    QMenu* GetMenu() const { return m_menu; }
    Ui::DownLoadItemWidget* GetForm() const { return m_ui.get(); }

signals:
    void signal_stopDown();
    void signal_delTask();
    void signal_showFile();
    void signal_playfile();
    void signal_orderUp();
    void signal_orderDown();
    void signal_quicktop();
    void signal_clear();
    void signal_downloadretry();

public slots:
    void OnMenuTriggered(QAction* action);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<Ui::DownLoadItemWidget> m_ui;
    QMenu* m_menu;
    int m_devId = 0;
    int m_chn = -1;
    QByteArray m_strDst;
    QByteArray m_szKey;
    QByteArray m_fileName;
    int m_downState = 0;
    QListWidgetItem* m_item = nullptr;
    int m_errorCode = 0;
};
