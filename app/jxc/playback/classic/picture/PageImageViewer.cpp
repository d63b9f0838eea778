/*
 * Runs the slide show of searched pictures. A finished search fills the result table; Play
 * collects the selected items, starts the frame timer and the download worker, and requests one
 * page, one picture per panel. The worker's deliveries come back as a queued signal, are decoded
 * into their panels and restart the dwell clock, and the timer's ticks then choose between
 * waiting, advancing and stopping. Paging by hand stops the timer but requests through the same
 * path. m_pageIndex, m_paused and m_stopped carry the state between these steps, and OnCloseAll is
 * their common end.
 */
#include "playback/classic/picture/PageImageViewer.h"

#include "playback/classic/picture/PicDownloadThread.h"
#include "playback/classic/picture/PicutreSearchResult.h"
#include "playback/classic/picture/PictureRules.h"
#include "playback/classic/picture/PictureText.h"
#include "playback/classic/picture/PictureViewerCtrl.h"
#include "playback/classic/picture/PictureViewerPanel.h"
#include "playback/classic/picture/UxPagePlayback.h"
#include "playback/classic/picture/UxRecordSearch.h"
#include "playback/classic/picture/VMSMediaSearch.h"

#include "JXFSBase/CJXFileDesc.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/NotifierManager.h"
#include "VAZavu/CPacket.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>

using PictureText::Tr;

PageImageViewer::PageImageViewer(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("PageImageViewer"), {}, Main),
      m_layout(new UxPagePlayback(this))
{
    setObjectName(QStringLiteral("PageImageViewer"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(m_layout);
    m_layout->InitUi();
    m_layout->SetPanelBases(1, 1);
    m_layout->GetRecordSearch()->SetSearchMode(UxRecordSearch::kPictureMode);
    connect(m_layout->GetRecordSearch(), &UxRecordSearch::SigSearchFinished, this,
            &PageImageViewer::OnSearchPictureFinished);
    m_results = new PicutreSearchResult(this);
    connect(m_layout->GetRecordSearch(), &UxRecordSearch::SigClearResult, m_results,
            &PicutreSearchResult::ClearResult);
    connect(m_layout, &UxPagePlayback::SigResultPop, m_results, &PicutreSearchResult::OnResultPop);
    connect(m_layout, &UxPagePlayback::SigResultCollaped, m_results, &PicutreSearchResult::OnResultCollapsed);
    connect(m_results, &PicutreSearchResult::SigChnChanged, this, &PageImageViewer::OnChnChanged);
    m_layout->SetResultWidget(m_results, kResultWidth);
    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(PictureRules::kFrameTickMs);
    connect(m_frameTimer, &QTimer::timeout, this, &PageImageViewer::OnFrame);
    PictureViewerCtrl* ctrl = m_layout->GetViewerCtrl();
    connect(ctrl, &PbControlPanel::SigPlay, this, &PageImageViewer::OnPlay);
    connect(ctrl, &PbControlPanel::SigPause, this, &PageImageViewer::OnPause);
    connect(ctrl, &PbControlPanel::SigNext, this, &PageImageViewer::OnNextPage);
    connect(ctrl, &PbControlPanel::SigPrevious, this, &PageImageViewer::OnPreviousPage);
    connect(ctrl, &PbControlPanel::SigClearScreen, this, &PageImageViewer::CloseAll);
    connect(ctrl, &PbControlPanel::SigFullScreen, this, &PageImageViewer::OnCtrlFullscreen);
    connect(ctrl, &PbControlPanel::SigDownList, m_layout, &UxPagePlayback::OnToggleResult);
    m_downloader = new PicDownloadThread(this);
    // The worker emits this signal on its own thread; the default connection type then queues the
    // slot to the page's thread, where widgets may be touched.
    connect(this, SIGNAL(SigFileDl(int, int, QString, void*)), this,
            SLOT(OnFileDownloadMessage(int, int, QString, void*)));
    m_pictureArrived = false;
}

PageImageViewer::~PageImageViewer()
{
    // The worker emits on this page, so it has to end before the page's members go. It gets the
    // page only as owner, not as a Qt parent, and is therefore deleted by hand.
    m_downloader->ClearRequests();
    m_downloader->ThreadStop();
    delete m_downloader;
}

bool PageImageViewer::IsTimerRunning() const
{
    return m_frameTimer->isActive();
}

int PageImageViewer::PanelCount() const
{
    return m_layout->GetViewerPanel()->GetGridLayout().GetGridCount();
}

bool PageImageViewer::AnyPanelWaiting() const
{
    for (int i = 0; i < PanelCount(); ++i) {
        if (PicturePanelGrid* grid = m_layout->GetViewerPanel()->GetIndexGrid(i); grid && grid->IsLoading())
            return true;
    }
    return false;
}

void PageImageViewer::OnSearchPictureFinished(void* search)
{
    if (!search)
        return;
    auto* media = static_cast<VMSMediaSearch*>(search);
    m_results->SetSearchResult(media->GetRequest(), media->GetResults());
    m_layout->ShowResult();
}

void PageImageViewer::OnPlay()
{
    // After a pause the old list and page index stay, and the show goes on with the page after the
    // one shown. Otherwise the selection is collected afresh, and an empty one closes the panels.
    if (!m_paused) {
        m_showList.clear();
        m_results->CollectSelectedItems(m_showList);
        if (m_showList.isEmpty()) {
            OnCloseAll(true);
            return;
        }
        m_pageIndex = -1;
    }
    m_frameTimer->start();
    m_downloader->ThreadStart();
    OnNextFrame(true);
    // Deliveries are queued to this thread, so none for the new page can slip in between the
    // requests above and this reset; only an older arrival is forgotten.
    m_pictureArrived = false;
    m_paused = false;
    m_stopped = false;
}

void PageImageViewer::OnNextFrame(bool bManual)
{
    const int g = PanelCount();
    const int n = m_showList.size();
    m_paused = false;
    // A tick of the timer has to pass the dwell rules first; a call by Play or a page button moves
    // at once. Until a first picture has come the clock is invalid and the elapsed time counts as
    // 0.
    if (!bManual) {
        const qint64 since = m_lastPictureTime.isValid() ? m_lastPictureTime.elapsed() : 0;
        switch (PictureRules::OnTick(g, m_pageIndex, n, m_pictureArrived, since)) {
        case PictureRules::Tick::Stop:
            OnCloseAll(false);
            return;
        case PictureRules::Tick::Wait:
            return;
        case PictureRules::Tick::Advance:
            break;
        }
        m_pictureArrived = false;
    }
    m_pageIndex = PictureRules::NextPageIndex(m_pageIndex);
    if (PictureRules::PastEnd(g, m_pageIndex, n)) {
        OnCloseAll(false);
        return;
    }
    for (int i = 0; i < g; ++i) {
        // With 4 panels and 10 pictures, page 1 covers positions 4 to 7; page 2 covers 8 and 9,
        // and the loop ends at position 10 with two panels not requested.
        const int position = m_pageIndex * g + i;
        if (position >= n)
            break;
        const PictureDownloadItem& item = m_showList.at(position);
        m_results->MarkShownRow(item.row);
        m_results->update();
        RequestPicture(i, item);
    }
}

void PageImageViewer::OnFrame()
{
    OnNextFrame(false);
}

void PageImageViewer::OnPause()
{
    // Only the ticks stop: the worker keeps running, so pictures already requested still arrive in
    // their panels.
    m_frameTimer->stop();
    m_paused = true;
}

void PageImageViewer::OnNextPage()
{
    if (m_stopped)
        return;
    m_frameTimer->stop();
    ResetCtrlState();
    // Must come before OnNextFrame, which queues the new page; requests left from the old page
    // would otherwise be fetched first, into the same panels.
    m_downloader->ClearRequests();
    OnNextFrame(true);
}

void PageImageViewer::OnPreviousPage()
{
    if (m_stopped)
        return;
    m_frameTimer->stop();
    ResetCtrlState();
    // OnNextFrame moves the index forward before it requests, so it is set back by two: from page
    // 3 to 1, and the step forward then gives page 2.
    m_pageIndex -= 2;
    m_downloader->ClearRequests();
    OnNextFrame(true);
}

void PageImageViewer::CloseAll()
{
    OnCloseAll(true);
}

// Ends the show from any state. With bClosePanel false, as at the end of the list, the last page
// stays visible unless a panel is still loading. The queue is emptied before the worker stops, so
// that no old request waits for the next start.
void PageImageViewer::OnCloseAll(bool bClosePanel)
{
    m_frameTimer->stop();
    m_downloader->ClearRequests();
    m_downloader->ThreadStop();
    // the stop ended a fetch that a panel still waits for: its picture, which would have cleared the
    // stopped viewer, never comes, so the viewer is cleared now
    if (bClosePanel || AnyPanelWaiting())
        m_layout->GetViewerPanel()->ClosePanel();
    ResetCtrlState();
    m_results->MarkShownRow(-1);
    m_paused = false;
    m_stopped = true;
    m_pageIndex = 0;
}

// Whichever channel was chosen, the running show ends and its panels are closed.
void PageImageViewer::OnChnChanged(int, int)
{
    OnCloseAll(true);
}

void PageImageViewer::OnCtrlFullscreen()
{
    // on the monitor the page is bound to; the one it stands on when it has none
    std::optional<QRect> target = screen()->geometry();
    if (const VMSScreen* bound = GetScreen()) {
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (candidate->name() == bound->name)
                target = candidate->geometry();
        }
    }
    m_layout->GetViewerPanel()->FullScreen(target);
}

void PageImageViewer::RequestPicture(int i, const PictureDownloadItem& item)
{
    m_downloader->AddRequest(PictureViewRequest{i, item});
    // The loading mark is what AnyPanelWaiting looks for when the show is closed. Setting it after
    // queueing the request is early enough, since the delivery cannot run before this method
    // returns to the event loop.
    if (PicturePanelGrid* grid = m_layout->GetViewerPanel()->GetIndexGrid(i)) {
        grid->update();
        grid->SetLoading(true);
    }
}

void PageImageViewer::ResetCtrlState()
{
    PictureViewerCtrl* ctrl = m_layout->GetViewerCtrl();
    ctrl->SetControlState(PbControlPanel::kOffersPause, false);
    ctrl->SetControlState(PbControlPanel::kOffersPlay, true);
}

void PageImageViewer::OnFileDownloadMessage(int state, int grid, QString, void* packet)
{
    auto* picture = static_cast<CPacket*>(packet);
    PicturePanelGrid* panel = m_layout->GetViewerPanel()->GetIndexGrid(grid);
    // The grid may have fewer panels now than when the picture was requested. The delivery carries
    // one reference for this slot, so it is released on this path too.
    if (!panel) {
        if (picture)
            picture->Release();
        return;
    }
    panel->SetPacket(picture);
    if (picture)
        picture->Release();
    if (state == 0) {
        panel->SetLoading(false);
        panel->SetErrorCode(0);
    } else {
        panel->SetErrorCode(state);
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr(PictureRules::DownloadErrorKey(state)),
                                                  1, QStringLiteral("#"));
    }
    panel->DecodePacket();
    panel->UpdateLoading();
    if (state == 0)
        ++m_picturesShown;
    // A failed download also counts as an arrival and restarts the dwell, so that one bad picture
    // does not hold up the show.
    m_lastPictureTime.start();
    m_pictureArrived = true;
    // A delivery queued before the stop can still get here afterwards; closing again keeps its
    // picture from staying in a stopped viewer.
    if (m_stopped)
        m_layout->GetViewerPanel()->ClosePanel();
}

void PageImageViewer::ShowFile(int panel, const CJXFileDesc& file)
{
    if (PicturePanelGrid* grid = m_layout->GetViewerPanel()->GetIndexGrid(panel))
        grid->SetShownFile(file.GetUri().ToQString(), file.GetSaveFileName().ToQString());
}
