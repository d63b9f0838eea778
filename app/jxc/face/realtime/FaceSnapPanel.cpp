/*
 * Folds a content area away and back with one button. The constructor fills the form and sets the
 * icon for the open state, and each click flips m_shown, from which the icon and the visibility
 * are set together.
 */
#include "face/realtime/FaceSnapPanel.h"

#include "ui_FaceSnapPanel.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {
const char kRetractIcon[] = ":res/default/image/btn_gud_retract2.bmp";
const char kExpandIcon[] = ":res/default/image/btn_gud_expand2.bmp";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

FaceSnapPanel::FaceSnapPanel(QWidget* parent) : QWidget(parent), m_ui(new Ui::FaceSnapPanelClass)
{
    m_ui->setupUi(this);
    m_ui->btnmore->hide();
    SetButtonIcon(QLatin1String(kRetractIcon));
    m_ui->btnHideOrShow->setText(QString());
    m_ui->label->setText(Tr("K9229_ANPR_Snapshots"));
    m_ui->label->setToolTip(Tr("K9229_ANPR_Snapshots"));
    m_ui->btnmore->setText(Tr("K9237_ANPR_More") + QStringLiteral(".."));
    m_ui->btnmore->setToolTip(Tr("K9237_ANPR_More"));
    setWindowTitle(QString());
    connect(m_ui->btnHideOrShow, &QToolButton::clicked, this, &FaceSnapPanel::OnBtnHideOrShowClick);
}

FaceSnapPanel::~FaceSnapPanel()
{
    delete m_ui;
}

QWidget* FaceSnapPanel::GetSnapWidget() const
{
    return m_ui->wgtsnap;
}

void FaceSnapPanel::SetButtonIcon(const QString& path)
{
    m_ui->btnHideOrShow->setIcon(QIcon(QPixmap::fromImage(QImage(path))));
}

// m_shown starts true, in step with the retract icon from the constructor. The first click makes
// it false, shows the expand icon and hides wgtcontent; the second reverses all three.
void FaceSnapPanel::OnBtnHideOrShowClick()
{
    m_shown = !m_shown;
    SetButtonIcon(QLatin1String(m_shown ? kRetractIcon : kExpandIcon));
    m_ui->wgtcontent->setVisible(m_shown);
}
