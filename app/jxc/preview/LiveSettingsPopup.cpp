/*
 * Builds one settings panel at construction, narrowed to its video page, and keeps it in a docked
 * helper that is shown and dismissed again and again. Show adapts the panel to the selected window
 * each time; saving and the hide button are handled by the page's own slots.
 */
#include "preview/LiveSettingsPopup.h"

#include "preview/PagePreview.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/CellState.h"
#include "settings/config/SysConfig.h"
#include "settings/config/VideoConfig.h"

#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
constexpr int kToolTipMs = 10000;
constexpr int kVideoSettingsKind = 3;
constexpr int kConfigWidth = 420;
constexpr int kConfigHideSize = 16;
} // namespace

LiveSettingsPopup::LiveSettingsPopup(PagePreview* page) : QObject(page), m_page(page)
{
    m_config = new SysConfig(nullptr);
    m_config->hide();
    m_config->HidePageList();
    m_config->ShowPageByKind(kVideoSettingsKind);
    m_config->setFixedWidth(kConfigWidth);
    m_config->SetEmbeddedMargins();
    m_popup = ZODUD::HelperWidget::RaiseHelper(page, m_config, true, Qt::WindowFlags(),
                                               ZODUD::HelperContainer::DockRight, false);
    m_hide = new QPushButton(m_popup);
    m_hide->setObjectName(QStringLiteral("m_btnconfighide"));
    m_hide->setFixedSize(kConfigHideSize, kConfigHideSize);
    m_hide->setToolTip(QCoreApplication::translate("QObject", "Hide"));
    m_hide->setToolTipDuration(kToolTipMs);
    m_popup->GetTitleBar()->AddButton(m_hide, Qt::AlignRight);
    connect(m_config, &SysConfig::sigSave, page, &PagePreview::OnConfigSave);
    connect(m_hide, &QPushButton::clicked, page, &PagePreview::OnBtnConfigHide);
    m_popup->hide();
    m_popup->Dismiss();
}

void LiveSettingsPopup::Show()
{
    m_config->OnSwitchPage(SysConfig::RowVideo);
    const PreviewCell* window = PreviewCell::Of(m_page->GetVideoPanel()->GetCurrentVideoGrid());
    // The lock needs a working fisheye window whose dewarp mode has a nonzero low four bits: 0x12
    // locks, 0x10 does not. It is set either way, so a lock left by the window selected before is
    // lifted.
    const bool dewarped = window && window->TestState(CELL_STATE_WORKING) && window->IsFisheye() &&
                          (window->GetFisheyeDewarpMode() & 0xF) != 0;
    if (VideoConfig* video = m_config->GetVideoConfig())
        video->SetFisheyeLock(dewarped);
    m_popup->Ajust2Fit(true);
}

void LiveSettingsPopup::Dismiss()
{
    m_popup->Dismiss();
}

void LiveSettingsPopup::DismissOutside(const QPoint& globalPos)
{
    if (!m_popup->IsAnchored())
        return;
    // QRect::contains stops at left + width - 1, so the added pixel moves the limit by one: a
    // pop-up 420 wide at x 1000 takes presses from 1000 to 1420 as inside.
    const QRect area(m_popup->mapToGlobal(QPoint(0, 0)), m_popup->size() + QSize(1, 1));
    if (!area.contains(globalPos))
        m_popup->Dismiss();
}
