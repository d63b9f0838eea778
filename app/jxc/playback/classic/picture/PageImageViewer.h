#pragma once

#include "playback/classic/picture/PictureDownloadItem.h"

#include "base/JXCDispatcher.h"

#include "JXBase/IJXRef.h"

#include "Plimsa/PageBase.h"

#include <QElapsedTimer>
#include <QList>

class CJXFileDesc;
class PicDownloadThread;
class PicutreSearchResult;
class QTimer;
class UxPagePlayback;

// The picture playback tab of the classic frame: pictures stored on devices are searched, listed, shown
// page by page as a slide show in the grid of picture panels (one picture per panel) or downloaded.
class PageImageViewer : public ZODUD::PageBase, public JXCDispatcher, public CJXObject
{
    Q_OBJECT

public:
    static constexpr int kPageId = 111;
    static constexpr int kResultWidth = 480;

    explicit PageImageViewer(int id = kPageId, QWidget* parent = nullptr);
    ~PageImageViewer() override;

    UxPagePlayback* Layout() const { return m_layout; }
    PicutreSearchResult* Results() const { return m_results; }
    int PageIndex() const { return m_pageIndex; }
    bool IsPaused() const { return m_paused; }
    bool IsStopped() const { return m_stopped; }
    bool IsTimerRunning() const;
    int ShowCount() const { return m_showList.size(); }
    // Pictures handed to the panels since construction (the slide show's measure).
    quint64 PicturesShown() const { return m_picturesShown; }
    // Shows a local file by name in a panel.
    void ShowFile(int panel, const CJXFileDesc& file);

signals:
    void SigFileDl(int dlstate, int grid, QString file, void* packet);

public slots:
    void OnSearchPictureFinished(void* search);
    void OnPlay();
    void OnNextPage();
    void OnPreviousPage();
    void OnPause();
    void OnNextFrame(bool bManual);
    void OnNextFrame() { OnNextFrame(false); }
    void OnFrame();
    void CloseAll();
    void OnFileDownloadMessage(int state, int grid, QString file, void* packet);
    void OnCloseAll(bool bClosePanel);
    void OnCloseAll() { OnCloseAll(true); }
    void OnCtrlFullscreen();
    void OnChnChanged(int nGroupId, int nChnId);

private:
    void RequestPicture(int i, const PictureDownloadItem& item);
    void ResetCtrlState();
    int PanelCount() const;
    bool AnyPanelWaiting() const;

    UxPagePlayback* m_layout;
    PicutreSearchResult* m_results = nullptr;
    QTimer* m_frameTimer = nullptr;
    QList<PictureDownloadItem> m_showList;
    int m_pageIndex = 0;
    // a monotonic clock: the dwell holds across midnight
    QElapsedTimer m_lastPictureTime;
    bool m_pictureArrived = false;
    bool m_paused = false;
    bool m_stopped = false;
    PicDownloadThread* m_downloader = nullptr;
    quint64 m_picturesShown = 0;
};
