/*
 * Turns the operator's filter choices into kind bits, which SetKindBit switches one at a time. The
 * constructor sets title, icon and window limit, then builds the right-hand column: a strip with
 * three check boxes and a refresh toggle, above the result panel that is handed to the blend
 * object. A box changes its own bit; the toggle clears all three bits on a stop and, on a resume,
 * sets those whose box is checked. The order of m_boxes therefore has to match the order of the
 * kinds.
 */
#include "smart/detect/PageSmartDetect.h"

#include "smart/detect/RealtimeResultListPanel.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/workers/IShowBlend.h"

#include "Plimsa/DAVIrovude.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kBoxHeight = 30;
constexpr int kToggleSize = 20;
constexpr int kIconX = 510;
constexpr int kIconSize = 30;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

PageSmartDetect::PageSmartDetect(int pageId, QWidget* parent) : PageSmartBase(pageId, parent)
{
    InitPage();
}

QIcon PageSmartDetect::TabIcon()
{
    return DAVIrovude::clip(kIconX, 0, kIconSize, kIconSize,
                            DAVIrovude::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
}

void PageSmartDetect::InitPage()
{
    SetLabelText(Tr("K3563_IADetect"));
    const QIcon icon = TabIcon();
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);
    GetPreview()->SetWindowLimit(kWindowLimit);
    InitUi();
}

void PageSmartDetect::InitUi()
{
    // The bits are set by hand because the boxes below are checked before their signals are
    // connected, so stateChanged does not report the initial state.
    SetKindBit(SMART_KIND_FACE, true);
    SetKindBit(SMART_KIND_HUMAN, true);
    SetKindBit(SMART_KIND_VEHICLE, true);
    QVBoxLayout* column = GetResultColumnLayout();
    column->setContentsMargins(0, 2, 2, 2);

    auto* strip = new QWidget(GetResultColumn());
    strip->setObjectName(QStringLiteral("smartWidget"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 0, 8, 0);
    // The order here is relied on later: index 0 is face, 1 body and 2 vehicle, both for the
    // connects below and for the kinds array in OnPlayClicked.
    const struct
    {
        const char* tip;
        const char* icon;
    } boxes[] = {{"K6999_FaceDetection", ":res/default/image/smart/face.png"},
                 {"K6077_BodyDetection", ":res/default/image/smart/body.png"},
                 {"K8034_VehicleShapeDetection", ":res/default/image/smart/vehicle.png"}};
    for (const auto& kind : boxes) {
        auto* box = new QCheckBox(strip);
        box->setToolTip(Tr(kind.tip));
        box->setIcon(QIcon(DAVIrovude::FindImage(QLatin1String(kind.icon))));
        box->setChecked(true);
        box->setFixedHeight(kBoxHeight);
        row->addWidget(box);
        m_boxes.append(box);
    }
    m_refresh = new QToolButton(strip);
    m_refresh->setObjectName(QStringLiteral("refreshBtn"));
    m_refresh->setCheckable(true);
    m_refresh->setChecked(true);
    m_refresh->setToolTip(Tr("K10691_StopRefresh"));
    m_refresh->setIcon(QIcon(DAVIrovude::FindImage(QStringLiteral("image/svg/pause.svg"))));
    m_refresh->setFixedSize(kToggleSize, kToggleSize);
    row->addWidget(m_refresh);
    // Index 0 puts the strip at the top of the column; the panel then goes in at 1 with a stretch
    // of 1.
    column->insertWidget(0, strip);
    connect(m_boxes[0], &QCheckBox::stateChanged, this, &PageSmartDetect::OnFaceChecked);
    connect(m_boxes[1], &QCheckBox::stateChanged, this, &PageSmartDetect::OnBodyChecked);
    connect(m_boxes[2], &QCheckBox::stateChanged, this, &PageSmartDetect::OnVehcChecked);
    connect(m_refresh, &QToolButton::clicked, this, &PageSmartDetect::OnPlayClicked);

    m_panel = new RealtimeResultListPanel(GetResultColumn());
    m_panel->setObjectName(QStringLiteral("realtimeResults"));
    GetShowBlend()->SetPanel(m_panel);
    column->insertWidget(1, m_panel, 1);
    GetResultColumn()->setFixedWidth(kColumnWidth);
}

void PageSmartDetect::OnFaceChecked(int state)
{
    SetKindBit(SMART_KIND_FACE, state == Qt::Checked);
}

void PageSmartDetect::OnBodyChecked(int state)
{
    SetKindBit(SMART_KIND_HUMAN, state == Qt::Checked);
}

void PageSmartDetect::OnVehcChecked(int state)
{
    SetKindBit(SMART_KIND_VEHICLE, state == Qt::Checked);
}

// Meant to run from the toggle's clicked signal, where sender() is the button; a plain call
// outside a signal finds no button and changes nothing.
void PageSmartDetect::OnPlayClicked(bool check)
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    if (!check) {
        button->setToolTip(Tr("K10690_StartRefresh"));
        button->setIcon(QIcon(DAVIrovude::FindImage(QStringLiteral("image/svg/play.svg"))));
        // The boxes keep their check marks while the bits are cleared; the resume reads the choice
        // back from them.
        SetKindBit(SMART_KIND_FACE, false);
        SetKindBit(SMART_KIND_HUMAN, false);
        SetKindBit(SMART_KIND_VEHICLE, false);
        return;
    }
    button->setToolTip(Tr("K10691_StopRefresh"));
    button->setIcon(QIcon(DAVIrovude::FindImage(QStringLiteral("image/svg/pause.svg"))));
    const int kinds[] = {SMART_KIND_FACE, SMART_KIND_HUMAN, SMART_KIND_VEHICLE};
    // With face and vehicle checked and body not, i = 0 and i = 2 set SMART_KIND_FACE and
    // SMART_KIND_VEHICLE, and the human bit is left as it is.
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i]->isChecked())
            SetKindBit(kinds[i], true);
    }
}

void PageSmartDetect::ClearResults()
{
    m_panel->ClearResults();
}
