/*
 * A fixed-size form for adding a preset with a stay time and a speed. The host fills the preset
 * list, sets the ranges and starting values, and after the dialog reads back the chosen index and
 * the two numbers parsed from the fields.
 */
#include "ptz/AddPresetDlg.h"
#include "ui_AddPresetDlg.h"

#include <QCoreApplication>

namespace {
constexpr int kWidth = 449;
constexpr int kHeight = 243;

QString RangeText(int minimum, int maximum)
{
    // The hint beside a field, for example "(1~10)" for the limits 1 and 10.
    return QStringLiteral("(%1~%2)").arg(minimum).arg(maximum);
}
} // namespace

AddPresetDlg::AddPresetDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::AddPresetDlg)
{
    setObjectName(QStringLiteral("AddPresetDlg"));
    auto* form = new QWidget;
    m_ui->setupUi(form);
    // The form is fixed before it goes into the frame, so the size hint used below already counts
    // it in full.
    form->setFixedSize(kWidth, kHeight);
    const auto tr = [](const char* key) { return QCoreApplication::translate("QObject", key); };
    m_ui->label->setText(tr("K0820_PTZPreSet"));
    m_ui->label_2->setText(tr("K4701_PTZ.StayTime(s)"));
    m_ui->label_3->setText(tr("K6885_Speed"));
    SetMainWidget(form);
    SetTitle(tr("K6886_AddPreset"));
    SetDefaultButton(ConfirmCancel);
    SetMovementMode(MoveAnywhere);
    // the frame's title and buttons go around the form; the dialog does not resize
    adjustSize();
    setFixedSize(sizeHint());
}

AddPresetDlg::~AddPresetDlg()
{
    delete m_ui;
}

void AddPresetDlg::SetPresetItems(const QStringList& texts)
{
    // Texts are appended to those present, so a second call extends the list and GetPresetIndex
    // counts over both.
    m_ui->comboBoxPreset->addItems(texts);
}

void AddPresetDlg::SetSpeedRange(int minimum, int maximum, bool changeable)
{
    // The hint and the field's limits are set together so that they always agree.
    m_ui->labelSpeed->setText(RangeText(minimum, maximum));
    m_ui->lineEditSpeed->setRange(minimum, maximum);
    // A speed that cannot be changed stays visible, and GetSpeedValue still returns it.
    m_ui->lineEditSpeed->setEnabled(changeable);
}

void AddPresetDlg::SetStayTimeRange(int minimum, int maximum)
{
    m_ui->labelTime->setText(RangeText(minimum, maximum));
    m_ui->lineEditTime->setRange(minimum, maximum);
}

void AddPresetDlg::SetSpeedValue(int speed)
{
    m_ui->lineEditSpeed->setText(QString::number(speed));
}

void AddPresetDlg::SetStayTimeValue(int seconds)
{
    m_ui->lineEditTime->setText(QString::number(seconds));
}

int AddPresetDlg::GetPresetIndex() const
{
    return m_ui->comboBoxPreset->currentIndex();
}

int AddPresetDlg::GetSpeedValue() const
{
    return m_ui->lineEditSpeed->text().toInt();
}

int AddPresetDlg::GetStayTimeValue() const
{
    return m_ui->lineEditTime->text().toInt();
}
