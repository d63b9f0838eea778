#pragma once

#include "Plimsa/CombineWidget.h"

class PageImageViewer;
class PagePlayback;

// The classic playback frame: a page of four tabs. Record, event and smart playback all show the one
// playback page, which takes the tab as its mode; the fourth tab shows the picture playback page. The
// frame relays the playback page's download requests.
class PagePlaybackFrame : public CombineWidget
{
    Q_OBJECT

public:
    enum TabIndex { kRecordTab = 0, kEventTab = 1, kSmartTab = 2, kPictureTab = 3 };
    static constexpr int kPlaybackPageId = 104;
    static constexpr int kPicturePageId = 111;

    PagePlaybackFrame(int id, QWidget* parent = nullptr);
    ~PagePlaybackFrame() override;

    PagePlayback* PlaybackPage() const { return m_playbackPage; }
    PageImageViewer* PicturePage() const { return m_pictureViewer; }

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

public slots:
    void SetCurrentPage(int tab, int sub);
    void OnUnload() override;
    int OnLoad() override;

private:
    void AddTab(int tab, const char* icon, const char* title, QWidget* client);

    PagePlayback* m_playbackPage = nullptr;
    PageImageViewer* m_pictureViewer = nullptr;
};
