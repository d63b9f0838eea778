// Where the search panel shows its results: laid out for the play mode, in a pane docked to the right edge
// of the page with its pop and hide buttons, or popped out into a dialog of their own.
#include "playback/classic/panel/RecordSearch.h"

#include "playback/classic/panel/PopHideButtons.h"
#include "playback/classic/panel/RecordSearchHost.h"
#include "playback/classic/panel/WidgetResult.h"

#include "ui_WidgetResult.h"

#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
QWidget* MakeHolder()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

// The result panel moves into the holder (out of the other one).
void Adopt(QWidget* holder, QWidget* result)
{
    if (result->parentWidget() == holder)
        return;
    holder->layout()->addWidget(result);
    result->show();
}
} // namespace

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
    QWidget* anchor = m_page ? m_page->ResultAnchor() : nullptr;
    if (m_resultHelper || !anchor)
        return;
    m_dockHolder = MakeHolder();
    // the helper shows its holder (and, while docked, the result panel in it) without deleting it
    m_resultHelper = new ZODUD::HelperContainer(anchor, m_dockHolder);
    m_resultHelper->setObjectName(QStringLiteral("record_result_container"));
    m_resultHelper->SetOrientation(ZODUD::HelperContainer::DockRight);
    m_resultHelper->SetAutoDeleteClient(false);
    m_resultHelper->EnableMask(false);
    m_resultHelper->SetCloseHide(true);
    const PopHideButtons buttons = AddPopHideButtons(m_resultHelper);
    m_popButton = buttons.pop;
    m_hideButton = buttons.hide;
    for (QPushButton* button : {m_popButton, m_hideButton})
        button->setCursor(Qt::PointingHandCursor);
    connect(m_popButton, &QPushButton::clicked, this, &RecordSearch::OnPopHelperWidget);
    connect(m_hideButton, &QPushButton::clicked, this, &RecordSearch::OnHideHelperWidget);
    connect(m_resultHelper, &ZODUD::HelperContainer::SigDismissed, this,
            [this] { emit BtnHidePanelSRState(true); });
    Adopt(m_dockHolder, m_result);
    m_resultHelper->hide();
    if (m_page)
        m_page->KeepResultHelper(m_resultHelper);
}

void RecordSearch::ShowResultPanel(int how)
{
    LayOutResults();
    MakeResultHelper();
    if (how == 1 || how == 0)
        DockResults(how == 1);
    else
        ReturnResults();
}

void RecordSearch::ReturnResults()
{
    if (m_resultDialog)
        m_resultDialog->hide();
    m_result->setFixedWidth(kResultWidth);
    if (m_resultHelper)
        Adopt(m_dockHolder, m_result);
}

void RecordSearch::DockResults(bool show)
{
    ReturnResults();
    if (!m_resultHelper) {
        // nothing to dock to: the result panel stays where its host put it
        if (show)
            m_result->show();
        emit BtnHidePanelSRState(!show);
        return;
    }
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
        m_popHolder = MakeHolder();
        m_resultDialog->SetMainWidget(m_popHolder, true);
        if (m_page)
            m_page->KeepResultPopup(m_resultDialog);
    }
    if (m_resultHelper)
        m_resultHelper->Dismiss();
    emit BtnHidePanelSRState(true);
    m_result->setFixedWidth(kPoppedResultWidth);
    Adopt(m_popHolder, m_result);
    m_resultDialog->setFixedSize(kPoppedWidth, kPoppedHeight);
    m_resultDialog->show();
    m_resultDialog->raise();
}

void RecordSearch::OnHideHelperWidget()
{
    if (!m_resultHelper)
        return;
    m_resultHelper->Dismiss();
    emit BtnHidePanelSRState(true);
}
