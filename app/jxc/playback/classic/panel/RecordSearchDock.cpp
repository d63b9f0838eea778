// Where the search panel shows its results: laid out for the play mode, in a pane docked to the right edge
// of the page with its pop and hide buttons, or popped out into a dialog of their own.
#include "playback/classic/panel/RecordSearch.h"

#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/panel/PopHideButtons.h"
#include "playback/classic/panel/WidgetResult.h"

#include "ui_WidgetResult.h"

#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"

#include <QPushButton>

void RecordSearch::LayOutResults()
{
    Ui::RecordSearchResult* form = m_result->Form();
    const bool event = m_playMode == kEventMode;
    form->m_listEventResult->setVisible(event);
    form->beforelabel->setVisible(event);
    form->delaylabel->setVisible(event);
    form->m_ComboxPlayBefore->setVisible(event);
    form->m_ComboxPlayDelay->setVisible(event);
    if (event) {
        form->m_ComboxPlayBefore->setCurrentIndex(0);
        form->m_ComboxPlayDelay->setCurrentIndex(0);
    }
    form->m_listResult->setVisible(!event);
    form->m_cmbChannel->setVisible(!event);
    form->m_btnJpg->setVisible(m_playMode == kPictureMode);
    if (m_playMode == kPictureMode)
        form->m_btnJpg->setChecked(true);
    form->m_btnDownLoad->show();
    form->m_Play->hide();
    form->m_progCtrl->hide();
    form->ReturnButton->hide();
}

void RecordSearch::MakeResultHelper()
{
    // the page is the helper's anchor: the pane docks to its right edge
    QWidget* anchor = m_page;
    if (m_resultHelper || !anchor)
        return;
    // the one result panel moves between this pane and the pop-out dialog, so the pane never deletes it
    m_resultHelper = new ZODUD::HelperContainer(anchor, m_result);
    m_resultHelper->setObjectName(QStringLiteral("record_result_container"));
    m_resultHelper->SetOrientation(ZODUD::HelperContainer::DockRight);
    m_resultHelper->SetAutoDeleteClient(false);
    m_resultHelper->EnableMask(false);
    m_resultHelper->SetCloseHide(true);
    anchor->installEventFilter(m_resultHelper);
    m_resultHelper->SetMainWidget(m_result, false);
    AddPopHideButtons(m_resultHelper, {m_popButton, m_hideButton});
    connect(m_popButton, &QPushButton::clicked, this, &RecordSearch::OnPopHelperWidget);
    connect(m_hideButton, &QPushButton::clicked, this, &RecordSearch::OnHideHelperWidget);
    // a click beside the pane dismisses it too: the page's fold button follows
    connect(m_resultHelper, &ZODUD::HelperContainer::SigDismissed, this,
            [this] { emit BtnHidePanelSRState(true); });
    m_page->m_resultHelper = m_resultHelper;
}

void RecordSearch::ShowResultPanel(int how)
{
    LayOutResults();
    m_result->setFixedWidth(kResultWidth);
    MakeResultHelper();
    if (m_resultDialog)
        m_resultDialog->hide();
    if (m_resultHelper && !m_resultHelper->IsAnchored())
        m_resultHelper->SetMainWidget(m_result, false);
    if (how == 1) {
        emit BtnHidePanelSRState(false);
        if (m_resultHelper)
            m_resultHelper->Ajust2Fit(true);
    } else if (how == 0) {
        emit BtnHidePanelSRState(true);
        if (m_resultHelper && m_resultHelper->IsAnchored())
            m_resultHelper->Dismiss();
    }
}

void RecordSearch::DockResults(bool show)
{
    if (m_resultDialog)
        m_resultDialog->hide();
    m_result->setFixedWidth(kResultWidth);
    if (!m_resultHelper) {
        // nothing to dock to: the result panel stays where it is
        if (show)
            m_result->show();
        emit BtnHidePanelSRState(!show);
        return;
    }
    m_resultHelper->SetMainWidget(m_result, false);
    if (show) {
        m_resultHelper->Ajust2Fit(true);
        emit BtnHidePanelSRState(false);
    } else {
        m_resultHelper->Dismiss();
        emit BtnHidePanelSRState(true);
    }
}

void RecordSearch::OnPopHelperWidget()
{
    if (!m_resultDialog) {
        m_resultDialog = new ZODUD::FrameLessDialog(this, Qt::WindowCloseButtonHint);
        m_resultDialog->setObjectName(QStringLiteral("record_result_pop"));
        m_resultDialog->EnableMaskMainWidget(false);
        if (m_page)
            m_page->m_resultPopup = m_resultDialog;
    }
    if (m_resultHelper) {
        emit BtnHidePanelSRState(true);
        m_resultHelper->Dismiss();
    }
    m_result->setFixedWidth(kPoppedResultWidth);
    m_resultDialog->setFixedSize(kPoppedWidth, kPoppedHeight);
    m_resultDialog->SetMainWidget(m_result, false);
    m_resultDialog->show();
    m_resultDialog->raise();
}

void RecordSearch::OnHideHelperWidget()
{
    if (!m_resultHelper)
        return;
    emit BtnHidePanelSRState(true);
    m_resultHelper->Dismiss();
}
