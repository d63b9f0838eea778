/*
 * Switches the page between two views, captures in a strip with comparisons in the side column, or
 * captures alone in that column, and feeds comparisons to a worker. A switch runs in a fixed
 * order: ResetPanels detaches the workers, the old panels are deleted and new ones built, and
 * AttachPanels connects the workers last. OnSmartFrame turns a frame into a comparison record and
 * queues it. m_compareLock guards m_compare, while the atomic m_compareEnabled lets frames be
 * turned away early.
 */
#include "face/realtime/PageFaceSmart.h"

#include "face/realtime/FaceComparePanel.h"
#include "face/realtime/FacePanelRules.h"
#include "face/realtime/FaceSnapPanel.h"
#include "face/realtime/SmartPanel.h"

#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/records/IFaceCompareInfo.h"
#include "smart/workers/IFaceCompare.h"
#include "smart/workers/IShowBlend.h"

#include "Plimsa/DAVIrovude.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QCoreApplication>
#include <QLabel>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kIconX = 360;
constexpr int kIconSize = 30;
constexpr int kToolTipMs = 10000;
constexpr int kUnlimitedHeight = 16777215;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

template <class T = QWidget> T* Child(const QObject* owner, const char* name)
{
    // Searches all descendants and gives null when no object of that name and type exists.
    // InitPage uses the results at once, so the names must match those in the forms.
    return owner->findChild<T*>(QLatin1String(name));
}
} // namespace

PageFaceSmart::PageFaceSmart(int pageId, QWidget* parent) : PageSmartBase(pageId, parent)
{
    setObjectName(QStringLiteral("PageFaceSmart"));
    InitPage();
}

PageFaceSmart::~PageFaceSmart()
{
    // no frame reaches OnSmartFrame from here on; then the threads let the panels go before they die
    GetFrameHandler()->Close();
    GetShowBlend()->SetPanel(nullptr);
    std::lock_guard<std::mutex> lock(m_compareLock);
    // Cleared and stopped under the lock: an OnSmartFrame already waiting for it then finds no
    // worker and deletes its record.
    m_compareEnabled.store(0);
    if (m_compare) {
        m_compare->SetPanel(nullptr);
        m_compare->ThreadStop();
        m_compare.reset();
    }
}

QIcon PageFaceSmart::TabIcon()
{
    return DAVIrovude::clip(kIconX, 0, kIconSize, kIconSize,
                            DAVIrovude::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
}

void PageFaceSmart::InitPage()
{
    SetLabelText(Tr("K8033_FaceSmart"));
    const QIcon icon = TabIcon();
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);
    m_snapArea = Child(this, "wgtsnap");
    m_snapArea->setMaximumHeight(kUnlimitedHeight);
    QVBoxLayout* panelView = GetPreview()->GetPanelViewLayout();
    if (panelView->count() > 0)
        panelView->setStretch(0, 1);
    // The snap panel and the two mode buttons must exist before ShowCompareMode is called below,
    // which uses them.
    m_snapPanel = new FaceSnapPanel(Child(this, "wgtwrapper"));
    m_snapArea->layout()->addWidget(m_snapPanel);

    const SmartPreviewWidget* preview = GetPreview();
    m_snapshotButton = Child<QToolButton>(preview, "btnFaceSnapshot");
    m_compareButton = Child<QToolButton>(preview, "btnFaceCompare");
    connect(m_snapshotButton, &QToolButton::clicked, this, &PageFaceSmart::ShowSnapshotMode);
    connect(m_compareButton, &QToolButton::clicked, this, &PageFaceSmart::ShowCompareMode);
    auto* snapshotAll = Child<QToolButton>(preview, "btnSnapshotAll");
    snapshotAll->show();
    snapshotAll->setToolTip(Tr("K9233_ANPR_Snapshotall"));
    Child(preview, "btnPreviousScreen")->hide();
    Child(preview, "labelPage")->hide();
    Child(preview, "btnNextScreen")->hide();
    m_snapshotButton->setCheckable(true);
    m_compareButton->setCheckable(true);
    m_snapshotButton->setToolTip(Tr("K8000_FaceSnap"));
    m_compareButton->setToolTip(Tr("K6872_FaceCompare"));
    m_snapshotButton->setToolTipDuration(kToolTipMs);
    m_compareButton->setToolTipDuration(kToolTipMs);
    // both modes are reachable: the operator switches with the two buttons
    GetPreview()->SetSnapButtonsMode(2);
    // Makes the page count as having no mode yet, so ShowCompareMode does not return early and
    // builds its panels.
    m_mode = -1;
    ShowCompareMode();
    SetKindWord(QStringLiteral("face"));
}

void PageFaceSmart::ShowCompareMode()
{
    // Set before the mode check on purpose: a click on a checkable button toggles it, so clicking
    // the current mode's button would otherwise leave it unchecked.
    m_snapshotButton->setChecked(false);
    m_compareButton->setChecked(true);
    if (m_mode == kCompareMode)
        return;
    // Must come before any panel is deleted, because the workers hold pointers to the panels.
    ResetPanels();
    m_mode = kCompareMode;
    SetKindBit(FacePanelRules::kFaceKind, true);
    // Only the result panel needs deleting here; ShowSnapshotMode has already deleted the
    // comparison panel and set its pointer to null.
    if (m_panel) {
        delete m_panel;
        m_panel = nullptr;
    }
    QWidget* snapArea = m_snapPanel->GetContentWidget();
    m_panel = new SmartPanel(snapArea);
    m_panel->setObjectName(QStringLiteral("faceSnapResults"));
    m_comparePanel = new FaceComparePanel(GetResultColumn());
    m_comparePanel->setObjectName(QStringLiteral("faceComparePanel"));
    GetResultColumnLayout()->addWidget(m_comparePanel);
    snapArea->layout()->addWidget(m_panel);
    // In the horizontal mode the second argument is the strip's height, from which the tile width
    // follows; ShowSnapshotMode passes the column's width instead.
    m_panel->SetPanelMode(FacePanelRules::kHorizontalMode, kStripHeight, FacePanelRules::kFaceKind,
                          FacePanelRules::kPictureRatio);
    m_panel->show();
    m_snapPanel->show();
    GetResultColumn()->setFixedWidth(kColumnWidth);
    m_comparePanel->SetPanelWidth(kColumnWidth);
    m_comparePanel->show();
    m_snapArea->show();
    // Comes last, so the workers are given only panels that are fully set up.
    AttachPanels(m_panel, m_comparePanel);
}

void PageFaceSmart::ShowSnapshotMode()
{
    m_snapshotButton->setChecked(true);
    m_compareButton->setChecked(false);
    if (m_mode == kSnapshotMode)
        return;
    ResetPanels();
    m_mode = kSnapshotMode;
    SetKindBit(FacePanelRules::kFaceKind, true);
    // Deleting a child widget also takes it out of its parent's layout, and deleting null does
    // nothing, so neither needs a check.
    delete m_panel;
    m_panel = nullptr;
    delete m_comparePanel;
    m_comparePanel = nullptr;
    m_panel = new SmartPanel(GetResultColumn());
    m_panel->setObjectName(QStringLiteral("faceColumnResults"));
    GetResultColumnLayout()->addWidget(m_panel);
    m_panel->SetPanelMode(FacePanelRules::kVerticalMode, kColumnWidth, FacePanelRules::kFaceKind,
                          FacePanelRules::kPictureRatio);
    GetResultColumn()->setFixedWidth(kColumnWidth);
    m_panel->Relayout();
    m_panel->show();
    m_snapArea->hide();
    // The null comparison panel leaves the worker, if there is one, running but detached.
    // Comparisons stay disabled from ResetPanels.
    AttachPanels(m_panel, nullptr);
}

void PageFaceSmart::ResetPanels()
{
    GetShowBlend()->ClearResults();
    GetShowBlend()->SetPanel(nullptr);
    std::lock_guard<std::mutex> lock(m_compareLock);
    if (m_compare) {
        // Queued comparisons belong to the view being left, so they are dropped before the panel
        // is detached.
        m_compare->ClearQueue();
        m_compare->SetPanel(nullptr);
        m_compareEnabled.store(0);
    }
}

void PageFaceSmart::AttachPanels(SmartPanel* panel, FaceComparePanel* comparePanel)
{
    GetShowBlend()->SetPanel(panel);
    std::lock_guard<std::mutex> lock(m_compareLock);
    if (comparePanel) {
        // The worker is created on the first switch to the comparison view and kept for later
        // ones. It gets its panel before its thread starts.
        if (!m_compare) {
            m_compare = std::make_unique<IFaceCompare>();
            m_compare->SetPanel(comparePanel);
            m_compare->ThreadStart();
        }
        // Set before the panel is attached for a worker that already exists; the lock keeps
        // OnSmartFrame from adding anything in between.
        m_compareEnabled.store(1);
    }
    if (m_compare)
        m_compare->SetPanel(comparePanel);
}

void PageFaceSmart::OnSmartFrame(IJXSmartFrame* frame, const QString& smartAddress)
{
    // Checked without the lock first, so frames cost almost nothing while comparisons are off.
    if (!frame || m_compareEnabled.load() != 1)
        return;
    CPacket* captured = frame->GetOrgPicture();
    CPacket* stored = frame->GetComparePicture();
    const tag_JXSMART_FRAME_FACE_INFO* info = frame->GetFrameFaceInfo();
    // A comparison needs both pictures and the face data; a frame without one of them is dropped.
    if (!captured || !stored || !info)
        return;
    auto* record = new IFaceCompareInfo(captured, stored, info);
    record->SetChannelKey(smartAddress);
    std::lock_guard<std::mutex> lock(m_compareLock);
    // Checked again under the lock, since the view may have changed while the record was being
    // built. A record that is queued passes to the worker; one that is not must be deleted here.
    if (m_compare && m_compareEnabled.load() == 1) {
        m_compare->AddCompare(record);
        ++m_offered;
    } else
        delete record;
}
