// The live-view page's device workers: the window tool bar's questions about the camera behind a window
// (smart light, warning light and siren, alarm output, image stitching, listening) each answered by a
// short-lived worker off the GUI thread; the answers come back as the page's own signals. The page's
// DeviceWorkerRunner keeps the workers and applies the answers to the tool bar.
#include "preview/PagePreview.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/StitchingWidget.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "base/tour/CruiseManager.h"
#include "preview/session/LiveViewSession.h"

void PagePreview::SetupWorkers()
{
    m_workers = new DeviceWorkerRunner;
    m_session->SetWorkers(m_workers);
    m_workers->SetToolBar(m_toolBar);
    // the workers' answers are the page's own signals, and reach the page's slots on the GUI thread
    DeviceWorkerReports* reports = m_workers->Reports();
    connect(reports, &DeviceWorkerReports::sigSmartLight, this, &PagePreview::sigSmartLight);
    connect(reports, &DeviceWorkerReports::sigWhiteLight, this, &PagePreview::sigWhiteLight);
    connect(reports, &DeviceWorkerReports::SigSupportStitching, this, &PagePreview::SigSupportStitching);
    connect(reports, &DeviceWorkerReports::SigSupportAlarmOut, this, &PagePreview::SigSupportAlarmOut);
    connect(reports, &DeviceWorkerReports::SigTipAlarmOut, this, &PagePreview::SigTipAlarmOut);
    connect(reports, &DeviceWorkerReports::SigAlarmOutStatus, this, &PagePreview::SigAlarmOutStatus);
    connect(reports, &DeviceWorkerReports::SigListenSupport, this, &PagePreview::OnSetListenSupport);
    connect(reports, &DeviceWorkerReports::SigStitchingDistance, m_workers,
            &DeviceWorkerRunner::OnStitchingDistance);
    connect(this, &PagePreview::sigSmartLight, this, &PagePreview::OnSmartLightMode);
    connect(this, &PagePreview::sigWhiteLight, this, &PagePreview::OnWhiteLight);
    connect(this, &PagePreview::SigSupportStitching, this, &PagePreview::OnStitchingSupport);
    connect(this, &PagePreview::SigSupportAlarmOut, this, &PagePreview::OnSetAlarmOutSupport);
    connect(this, &PagePreview::SigTipAlarmOut, this, &PagePreview::OnTipAlarmOut);
    connect(this, &PagePreview::SigAlarmOutStatus, this, &PagePreview::OnSetAlarmOutStatus);
    // stitching opened from the window menu or closed by its widget: the tour pauses and goes on with it
    connect(m_panel, &PreviewCellPanel::sigStitchingChanged, this, [this](int index, bool on) {
        if (!IsTourRunning())
            return;
        if (on && m_state.stitchingPause < 0) {
            m_state.stitchingPause = index;
            OnBtnStopClicked();
        } else if (!on && m_state.stitchingPause == index) {
            m_state.stitchingPause = -1;
            OnBtnResumeClicked();
        }
    });
}

void PagePreview::OnTimerSmartLight()
{
    m_workers->Reap();
}

void PagePreview::OnSmartLight(PreviewCell* pGrid)
{
    m_workers->OnSmartLight(pGrid);
}

void PagePreview::OnSetSmartLightMode(PreviewCell* pGrid)
{
    if (pGrid)
        m_workers->OnSetSmartLightMode(pGrid);
}

void PagePreview::OnSmartLightMode(QWidget* pGrid, int mode)
{
    m_workers->OnSmartLightMode(pGrid, mode);
}

void PagePreview::OnWarnningLight(PreviewCell* pGrid)
{
    m_workers->OnWarnningLight(pGrid);
}

void PagePreview::OnWhistle(PreviewCell* pGrid)
{
    m_workers->OnWhistle(pGrid);
}

void PagePreview::OnGetWarnningLightWhistle(PreviewCell* pGrid)
{
    m_workers->OnGetWarnningLightWhistle(pGrid);
}

void PagePreview::OnWhiteLight(int warnningLight, int whistle, QWidget* pGrid, bool bSupportWarnningLight,
                               bool bSupportWhistle)
{
    m_workers->OnWhiteLight(warnningLight, whistle, pGrid, bSupportWarnningLight, bSupportWhistle);
}

void PagePreview::OnGetImageStitchingSupport(PreviewCell* pGrid)
{
    m_workers->OnGetImageStitchingSupport(pGrid);
}

void PagePreview::OnStitchingSupport(QWidget* pGrid, bool StitchingSupport)
{
    m_workers->OnStitchingSupport(pGrid, StitchingSupport);
}

void PagePreview::OnGetAlarmOutSupport(PreviewCell* pGrid)
{
    m_workers->OnGetAlarmOutSupport(pGrid);
}

void PagePreview::OnSetAlarmOutSupport(QWidget* pGrid, bool alarmOutSupport)
{
    m_workers->OnSetAlarmOutSupport(pGrid, alarmOutSupport);
}

void PagePreview::OnSetAlarmOut(PreviewCell* pGrid)
{
    m_workers->OnSetAlarmOut(pGrid);
}

void PagePreview::OnTipAlarmOut(bool alarmOutSupport)
{
    m_workers->OnTipAlarmOut(alarmOutSupport);
}

void PagePreview::OnGetAlarmOutStatus(PreviewCell* pGrid)
{
    m_workers->OnGetAlarmOutStatus(pGrid);
}

void PagePreview::OnSetAlarmOutStatus(QWidget* pGrid, bool bChecked)
{
    m_workers->OnSetAlarmOutStatus(pGrid, bChecked);
}

void PagePreview::OnGetListenSupport(PreviewCell* pGrid)
{
    m_workers->OnGetListenSupport(pGrid);
}

void PagePreview::OnSetListenSupport(QWidget* pGrid, bool support)
{
    m_workers->OnSetListenSupport(pGrid, support);
}

// ---- Image stitching -------------------------------------------------------------------------------------

void PagePreview::OnStitching(PreviewCell* pGrid, bool bOpen)
{
    if (!pGrid)
        return;
    const bool touring = IsTourRunning();
    if (!bOpen) {
        m_workers->OnStitching(pGrid, false);
        // only the pause the stitching made is undone: a tour the operator paused stays paused
        if (touring && m_state.stitchingPause == pGrid->Index()) {
            m_state.stitchingPause = -1;
            OnBtnResumeClicked();
        }
        return;
    }
    pGrid->SetCruiseRunning(touring);
    // the window keeps its channel while the operator sets the distance
    if (touring && m_state.stitchingPause < 0) {
        m_state.stitchingPause = pGrid->Index();
        OnBtnStopClicked();
    }
    m_workers->OnStitching(pGrid, true, false);
    if (StitchingWidget* widget = pGrid->StitchingBar())
        connect(widget, &StitchingWidget::sigStitchingDistanceChanged, this,
                &PagePreview::OnStitchingDistanceChanged, Qt::UniqueConnection);
}

void PagePreview::OnStitchingDistanceChanged(double nStitchingDistance)
{
    if (PreviewCell* window = m_panel->GetCurrentVideoGrid())
        m_workers->OnStitchingDistanceChanged(window, nStitchingDistance);
}

void PagePreview::ResetStitchingWidget()
{
    // the widget belongs to its window, which lays it out again at its new size
    if (PreviewCell* window = m_panel->GetCurrentVideoGrid())
        window->update();
}
