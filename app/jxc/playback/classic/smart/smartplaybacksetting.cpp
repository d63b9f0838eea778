/*
 * Builds the dialog for the smart playback values and converts between its controls and plain
 * numbers. InitControls fills both speed boxes and sets range and default of the two seconds
 * fields, so it must follow setupUi, which creates those controls. SetValues then loads the
 * caller's values. The getters read the controls directly and so return what is shown at the
 * moment of the call, whether or not the dialog was accepted.
 */
#include "playback/classic/smart/smartplaybacksetting.h"

#include "ui_smartplaybacksetting.h"

namespace {
constexpr int kSpeeds[] = {8, 4, 2, 1};
constexpr int kComboMinWidth = 100;
constexpr int kDefaultButtons = 3;
} // namespace

smartplaybacksetting::smartplaybacksetting(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::smartplaybacksetting)
{
    m_ui->setupUi(GetMainWidget());
    InitControls();
}

smartplaybacksetting::~smartplaybacksetting()
{
    delete m_ui;
}

void smartplaybacksetting::InitControls()
{
    m_ui->checkBox->setText(tr("K3366_SkipNonFocusVideo"));
    m_ui->labelNoFocus->setText(tr("K3367_NonConcernedVideoSpeed"));
    m_ui->labelFocus->setText(tr("K3368_ConcernedVideoSpeed"));
    m_ui->labelPre->setText(tr("K3369_PrePlayInAdvance"));
    m_ui->labelNext->setText(tr("K3370_PrePlayDelay"));
    for (QComboBox* box : {m_ui->comboBoxNoFocus, m_ui->comboBoxFocus}) {
        for (int speed : kSpeeds)
            box->addItem(QString::number(speed), speed);
        box->setCurrentIndex(0);
        box->setMinimumWidth(kComboMinWidth);
    }
    for (LineEditByLimit* edit : {m_ui->lineEditPre, m_ui->lineEditNext}) {
        edit->setRange(0, kMaxPrePlaySeconds);
        edit->setText(QString::number(kDefaultPrePlaySeconds));
    }
    SetDefaultButton(kDefaultButtons);
}

void smartplaybacksetting::SetValues(bool skip, int nonFocusSpeed, int focusSpeed, int advance, int delay)
{
    m_ui->checkBox->setChecked(skip);
    // findData looks the speed up by its item data: 4 selects row 1 of 8, 4, 2, 1. A value that is
    // not in kSpeeds gives -1, which leaves the box without a choice, and its getter then returns
    // 0.
    m_ui->comboBoxNoFocus->setCurrentIndex(m_ui->comboBoxNoFocus->findData(nonFocusSpeed, Qt::UserRole));
    m_ui->comboBoxFocus->setCurrentIndex(m_ui->comboBoxFocus->findData(focusSpeed, Qt::UserRole));
    m_ui->lineEditPre->setText(QString::number(advance));
    m_ui->lineEditNext->setText(QString::number(delay));
}

bool smartplaybacksetting::IsSkipNonFocus() const
{
    return m_ui->checkBox->isChecked();
}

int smartplaybacksetting::GetNonFocusSpeed() const
{
    return m_ui->comboBoxNoFocus->currentData(Qt::UserRole).toInt();
}

int smartplaybacksetting::GetFocusSpeed() const
{
    return m_ui->comboBoxFocus->currentData(Qt::UserRole).toInt();
}

int smartplaybacksetting::GetPrePlayAdvance() const
{
    return m_ui->lineEditPre->text().toInt();
}

int smartplaybacksetting::GetPrePlayDelay() const
{
    return m_ui->lineEditNext->text().toInt();
}
