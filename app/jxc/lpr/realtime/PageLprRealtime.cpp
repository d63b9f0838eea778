/*
 * Turns the general smart preview page into the plate page, all during construction. InitPage sets
 * the kind word and the channel tree's filter, then CreatePanels builds the two plate panels
 * inside widgets the base already owns and hands them to the blending object. From then on that
 * object holds plain pointers to the panels, which the destructor takes back. Clicks for more
 * records on either panel leave through the page's one signal.
 */
#include "lpr/realtime/PageLprRealtime.h"

#include "lpr/panels/LprComparePanel.h"
#include "lpr/panels/LprSnapshotPanel.h"
#include "preview/tree/GroupChanWidget.h"
#include "smart/frames/SmartSnapshotRules.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/workers/IShowBlend.h"

#include "VAZavu/IJXSmartFrame.h"

#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kUnlimitedHeight = 16777215;
} // namespace

PageLprRealtime::PageLprRealtime(int pageId, QWidget* parent) : PageSmartBase(pageId, parent)
{
    setObjectName(QStringLiteral("PageLprRealtime"));
    InitPage();
}

PageLprRealtime::~PageLprRealtime()
{
    // the blending thread lets go of the panels before they go with their strip and column
    if (IShowBlend* blend = GetShowBlend()) {
        blend->SetPanel(nullptr);
        blend->SetComparePanel(nullptr);
    }
}

void PageLprRealtime::InitPage()
{
    SetKindWord(QStringLiteral("licensePlate"));
    if (auto* snapAll = GetPreview()->findChild<QToolButton*>(QStringLiteral("btnSnapshotAll")))
        snapAll->setVisible(true);
    if (GroupChanWidget* tree = GetPreview()->GetGroupChanWidget()) {
        tree->SetOption(true);
        tree->SetFilter(kPlateDeviceFilter);
    }
    CreatePanels();
}

void PageLprRealtime::CreatePanels()
{
    SetKindBit(SMART_KIND_PLATE, true);
    SetKindWord(SmartSnapshotRules::KindWord(SMART_KIND_PLATE));
    // The strip is sought in the page first, then in the preview. If neither has it, m_snapshot
    // stays null: the page runs with the compare panel alone, and the blending object is given
    // null.
    auto* strip = findChild<QWidget*>(QStringLiteral("wgtsnap"));
    if (!strip)
        strip = GetPreview()->findChild<QWidget*>(QStringLiteral("wgtsnap"));
    if (strip) {
        // 16777215 is Qt's largest widget size, so this lifts a height limit set earlier.
        strip->setMaximumHeight(kUnlimitedHeight);
        strip->setMinimumHeight(0);
        m_snapshot = new LprSnapshotPanel(strip);
        strip->layout()->addWidget(m_snapshot);
    }
    QWidget* column = GetResultColumn();
    m_compare = new LprComparePanel(column);
    GetResultColumnLayout()->addWidget(m_compare);
    if (QVBoxLayout* layout = GetPreview()->GetPanelViewLayout())
        layout->setStretch(0, 1);
    GetShowBlend()->SetPanel(m_snapshot);
    GetShowBlend()->SetComparePanel(m_compare);
    if (m_snapshot)
        connect(m_snapshot, &LprSnapshotPanel::sigMoreClicked, this, &PageLprRealtime::sigMoreClicked);
    connect(m_compare, &LprComparePanel::sigMoreClicked, this, &PageLprRealtime::sigMoreClicked);
}
