#include "preview/actions/LiveDeviceWorkers.h"

#include "preview/PagePreview.h"
#include "preview/session/LiveViewSession.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/StitchingWidget.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/live/workers/DeviceWorkerRunner.h"

LiveDeviceWorkers::LiveDeviceWorkers(PagePreview* page)
    : QObject(page), m_page(page), m_runner(new DeviceWorkerRunner)
{
    page->Session()->SetWorkers(m_runner);
    m_runner->SetToolBar(page->GetToolBar());
    // the workers' answers are the page's own signals, and reach the page's slots on the GUI thread
    DeviceWorkerReports* reports = m_runner->Reports();
    // the smart light's answer names its window: kept for the window the bar is on, then the page's signal
    connect(reports, &DeviceWorkerReports::sigSmartLight, this, [this](ZODUD::VideoGrid* window, int mode) {
        if (m_runner->TakeSmartLightMode(window, mode))
            emit m_page->sigSmartLight(mode);
    });
    connect(reports, &DeviceWorkerReports::sigWhiteLight, page, &PagePreview::sigWhiteLight);
    connect(reports, &DeviceWorkerReports::SigSupportStitching, page, &PagePreview::SigSupportStitching);
    connect(reports, &DeviceWorkerReports::SigSupportAlarmOut, page, &PagePreview::SigSupportAlarmOut);
    connect(reports, &DeviceWorkerReports::SigTipAlarmOut, page, &PagePreview::SigTipAlarmOut);
    connect(reports, &DeviceWorkerReports::SigAlarmOutStatus, page, &PagePreview::SigAlarmOutStatus);
    connect(reports, &DeviceWorkerReports::SigListenSupport, page, &PagePreview::OnSetListenSupport);
    connect(reports, &DeviceWorkerReports::SigStitchingDistance, m_runner,
            &DeviceWorkerRunner::OnStitchingDistance);
    connect(page, &PagePreview::sigSmartLight, page, &PagePreview::OnSmartLightMode);
    connect(page, &PagePreview::sigWhiteLight, page, &PagePreview::OnWhiteLight);
    connect(page, &PagePreview::SigSupportStitching, page, &PagePreview::OnStitchingSupport);
    connect(page, &PagePreview::SigSupportAlarmOut, page, &PagePreview::OnSetAlarmOutSupport);
    connect(page, &PagePreview::SigTipAlarmOut, page, &PagePreview::OnTipAlarmOut);
    connect(page, &PagePreview::SigAlarmOutStatus, page, &PagePreview::OnSetAlarmOutStatus);
    // stitching opened or closed on a window (tool bar, window menu or its widget): the window learns
    // whether its stitching holds the tour, and the panel pauses and resumes the tour through the page
    PreviewCellPanel* panel = page->GetVideoPanel();
    connect(panel, &PreviewCellPanel::sigStitchingChanged, this, &LiveDeviceWorkers::PauseTour);
    connect(panel, &PreviewCellPanel::SignalCruiseStop, page, &PagePreview::OnBtnStopClicked);
    connect(panel, &PreviewCellPanel::SignalCruiseResume, page, &PagePreview::OnBtnResumeClicked);
}

LiveDeviceWorkers::~LiveDeviceWorkers()
{
    delete m_stitching;
}

StitchingWidget* LiveDeviceWorkers::GetStitchingWidget() const
{
    return m_stitching;
}

void LiveDeviceWorkers::PauseTour(int index, bool on)
{
    PreviewCell* window = m_page->GetVideoPanel()->LiveCell(index);
    if (!window)
        return;
    const bool touring = m_page->Session()->IsTourRunning();
    int& pause = m_page->Session()->State().stitchingPause;
    if (on) {
        // one window's stitching holds a running tour; the panel pauses it for the window so marked
        const bool holds = touring && (pause < 0 || pause == index);
        if (holds)
            pause = index;
        window->SetCruiseRunning(holds);
        return;
    }
    // only the pause the stitching made is undone (the panel resumes it for the marked window): a tour
    // the operator paused stays paused
    const bool held = pause == index;
    if (held)
        pause = -1;
    if (!held || !touring)
        window->SetCruiseRunning(false);
}

void LiveDeviceWorkers::Stitching(ZODUD::VideoGrid* grid, bool open)
{
    PreviewCell* window = PreviewCell::Of(grid);
    if (!window)
        return;
    if (!open) {
        // another window's stitching goes on
        if (m_stitching && m_stitching->parentWidget() == window)
            m_stitching->close();
        m_runner->OnStitching(window, false);
        return;
    }
    // the window keeps its channel while the operator sets the distance: its stitching, once on, holds the
    // tour (the panel's sigStitchingChanged, then SignalCruiseStop)
    window->Enlarge();
    if (!m_stitching) {
        m_stitching = new StitchingWidget(window->GetPreviewCtrl(), window);
        connect(m_stitching, &StitchingWidget::sigStitchingDistanceChanged, m_page,
                &PagePreview::OnStitchingDistanceChanged);
    }
    AttachStitchingWidget(window);
    // the window's stitching is on (its tool bar button shows it); a worker reads the camera's distance
    m_runner->OnStitching(window, true, false);
}

void LiveDeviceWorkers::AttachStitchingWidget(PreviewCell* window)
{
    StitchingWidget* widget = m_stitching;
    // one widget for the page: the window it leaves ends its stitching
    auto* previous = qobject_cast<PreviewCell*>(widget->parentWidget());
    if (previous && previous != window && previous->GetPreviewCtrl()->GetPreviewState()->stitching > 0)
        previous->GetPreviewCtrl()->SetStitchingMode(false);
    if (widget->parentWidget() != window)
        widget->setParent(window);
    widget->SetController(window->GetPreviewCtrl());
    window->setSitichingWidget(widget);
    widget->raise();
    widget->show();
}

void LiveDeviceWorkers::StitchingDistance(double distance)
{
    if (ZODUD::VideoGrid* window = m_page->GetVideoPanel()->GetCurrentVideoGrid())
        m_runner->OnStitchingDistanceChanged(window, distance);
}

void LiveDeviceWorkers::ResetStitchingWidget()
{
    // nothing to show again while no window's stitching is open
    if (!m_stitching || !m_stitching->isVisibleTo(m_stitching->parentWidget()))
        return;
    auto* owner = qobject_cast<PreviewCell*>(m_stitching->parentWidget());
    PreviewCell* current = PreviewCell::Of(m_page->GetVideoPanel()->GetCurrentVideoGrid());
    // the current window takes it when its stitching is the open one
    PreviewCell* window =
        current && current->GetPreviewCtrl()->GetPreviewState()->stitching > 0 ? current : owner;
    if (!window)
        return;
    m_stitching->close();
    AttachStitchingWidget(window);
}
