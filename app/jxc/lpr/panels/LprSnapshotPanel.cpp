/*
 * Fills the base panel with the strip's four tiles and lets a button collapse it to its bar.
 * ToggleContent hides the content and asks for a new layout, which then reads the height from
 * sizeHint. Since that height depends on the current width, each resize asks again.
 */
#include "lpr/panels/LprSnapshotPanel.h"

#include "ui_LprSnapshotPanel.h"

#include <QCoreApplication>

namespace {
constexpr int kMoreKind = 1;
constexpr char kRetract[] = ":res/default/image/btn_gud_retract2.bmp";
constexpr char kExpand[] = ":res/default/image/btn_gud_expand2.bmp";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

LprSnapshotPanel::LprSnapshotPanel(QWidget* parent) : LprPanelBase(parent), m_ui(new Ui::LprSnapshotPanel)
{
    m_ui->setupUi(this);
    for (LprView* tile : {m_ui->wgtsnap1, m_ui->wgtsnap2, m_ui->wgtsnap3, m_ui->wgtsnap4})
        AddTile(tile);
    m_ui->btnHideOrShow->setIcon(QIcon(QString::fromLatin1(kRetract)));
    m_ui->btnMore->setText(Tr("K9237_ANPR_More") + QStringLiteral(">"));
    m_ui->btnMore->setToolTip(Tr("K9237_ANPR_More"));
    m_ui->labTitle->setText(Tr("K9229_ANPR_Snapshots"));
    m_ui->labTitle->setToolTip(Tr("K9229_ANPR_Snapshots"));
    connect(m_ui->btnHideOrShow, &QPushButton::clicked, this, &LprSnapshotPanel::ToggleContent);
    connect(m_ui->btnMore, &QPushButton::clicked, this, [this] { emit sigMoreClicked(kMoreKind); });
}

LprSnapshotPanel::~LprSnapshotPanel()
{
    delete m_ui;
}

void LprSnapshotPanel::ToggleContent()
{
    m_expanded = !m_expanded;
    m_ui->btnHideOrShow->setIcon(QIcon(QString::fromLatin1(m_expanded ? kRetract : kExpand)));
    m_ui->wgtcontent->setVisible(m_expanded);
    // Without this the parent layout would keep the height of the former state.
    updateGeometry();
}

QSize LprSnapshotPanel::sizeHint() const
{
    // Collapsed, the strip asks for no more than the button bar's height.
    if (!m_expanded)
        return QSize(width(), m_ui->wgtbtn->height());
    // At a width of 1000 this gives 160 + 48 = 208.
    return QSize(width(), static_cast<int>(width() * kHeightRatio) + kHeaderHeight);
}

void LprSnapshotPanel::resizeEvent(QResizeEvent* event)
{
    LprPanelBase::resizeEvent(event);
    // The hint computed for the former width is out of date now.
    updateGeometry();
}
