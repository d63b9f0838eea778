#pragma once

#include "cell/panel/CellPanel.h"
#include "cell/playback/CellPlaybackParam.h"
#include "cell/video/RecordTimePeriod.h"
#include "cell/video/VideoCell.h"

#include <QString>
#include <QStringList>

class CJXFileDescList;
class PlaybackActionCtrl;
class VideoPanelMenu;

// A playback cell for the test window: plays a channel's day through its playback controller (the open in
// a cell task), follows the file the player plays, and runs the menu's two record actions: the clip
// between two presses and the record download, each through its dialog, writing the files straight away
// where the real cell hands them to the download service.
class SamplePlaybackCell : public VideoCell
{
    Q_OBJECT

public:
    explicit SamplePlaybackCell(QWidget* parent = nullptr);
    ~SamplePlaybackCell() override;

    void Play(const CellPlaybackParam& param);
    PlaybackActionCtrl* Ctrl() const { return m_ctrl; }
    // The failure text last shown, and the files the cell's downloads wrote.
    QString LastError() const { return m_lastError; }
    QStringList Written() const { return m_written; }
    int DownloadsRunning() const { return m_downloads; }
    // The time line's marks: type 1 the record segments alone, 2 where the smart search of the whole picture
    // saw activity, else where events of that type happened; both within the recordings. The search runs in
    // a cell task; the marks follow when it ended.
    void SearchMarks(int type);
    const RecordTimePeriods& Marks() const { return m_marks; }
    bool IsSearching() const { return m_searching; }

    VideoActionCtrl* GetActionCtrl() override;
    void CloseCell() override;
    int OnPlayerMessage(int param1, int messageId, const PlayerMessage& message) override;

signals:
    // A download or clip ended: 0 or its code, and the files written.
    void sigDownloaded(int result, QStringList paths);

private:
    void OnCloseWnd();
    void OnActionCtrl(int code);
    void ClipRecord();
    void DownloadRecord();
    // Writes the files in a task of the cell.
    void RunDownload(const QString& locator, const CJXFileDescList& files);

    CellPlaybackParam m_param;
    PlaybackActionCtrl* m_ctrl;
    QString m_lastError;
    QStringList m_written;
    int m_downloads = 0;
    RecordTimePeriods m_marks;
    bool m_searching = false;
    int m_downloadCount = 0;
};

// The panel of the test window: its cells are sample playback cells and a right click pops the shared
// playback menu up.
class SamplePlaybackPanel : public CellPanel
{
    Q_OBJECT

public:
    explicit SamplePlaybackPanel(QWidget* parent = nullptr);
    ~SamplePlaybackPanel() override;

    SamplePlaybackCell* PlaybackCell(int index)
    {
        return static_cast<SamplePlaybackCell*>(GetCellByIndex(index));
    }
    VideoPanelMenu* PanelMenu() const { return m_menu; }

protected:
    Cell* CreateCell() override { return new SamplePlaybackCell(this); }
    void PopupCellMenu(const QPoint& globalPos, bool working) override;

private:
    VideoPanelMenu* m_menu;
};
