/*
 * Edits one plate at a time and commits it as a request on PlateEditSignal, with the dialog's mode
 * as the code. The same request object serves every commit: LoadPlate puts the identity of an
 * existing plate in it, Confirm adds the form's values, and ResetForm clears it together with the
 * form. In add mode the form can be sent again and again; in modify mode the button for this is
 * hidden.
 */
#include "lpr/library/LprCUPlateInLib.h"

#include "lpr/library/PlateSignals.h"
#include "lpr/records/PlateRecords.h"
#include "ui_LprCUPlateInLib.h"

#include "Plimsa/NotifierManager.h"
#include "Plimsa/Utf8ByteLenValidator.h"

#include <QCoreApplication>
#include <QRegExpValidator>

namespace {
constexpr int kWarningLevel = 1;
constexpr QSize kFormSize(421, 344);
constexpr QSize kDialogSize(420, 380);
constexpr char kStoredFormat[] = "yyyy-MM-dd HH:mm:ss";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

LprCUPlateInLib::LprCUPlateInLib(int mode, QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_ui(new Ui::LprCUPlateInLib), m_request(new LprPlateEditRequest),
      m_mode(mode)
{
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    setObjectName(QStringLiteral("LprCUPlateInLib"));
    GetMainWidget()->resize(kFormSize);
    m_ui->leditplate->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_ui->leditplate->setMaxLength(kPlateChars);
    // The pattern admits ASCII letters and digits only, in either case; Confirm turns the letters
    // into capitals.
    m_ui->leditplate->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[A-Za-z0-9]+"), Qt::CaseSensitive), this));
    // The owner is limited in UTF-8 bytes, not in characters: 32 bytes hold 32 ASCII letters but
    // only 10 characters of three bytes each.
    m_ui->leditowner->setValidator(new Utf8ByteLenValidator(kOwnerBytes, this));
    m_ui->btnNext->setEnabled(false);
    m_ui->btnOk->setEnabled(false);
    ResetForm();
    SetTitle(Tr(mode == kModifyMode ? "K6936_Modify" : "K0007_Add"));
    m_ui->labowner->setText(Tr("K9600_ANPR_OwenerName"));
    m_ui->labplateno->setText(Tr("K9235_ANPR_Plate"));
    m_ui->cbexpired->setText(Tr("K9610_ANPR_ExpirationDate"));
    m_ui->labstime->setText(Tr("K3703_StartTime"));
    m_ui->labetime->setText(Tr("K3704_EndTime"));
    m_ui->btnOk->setText(Tr("K0420_Confirm"));
    m_ui->btnCancel->setText(Tr("K0421_Cancel"));
    m_ui->btnNext->setText(Tr("K0411_AddContinue"));
    m_ui->btnNext->setVisible(mode != kModifyMode);
    // A refused period leaves the dialog open with its input; it closes only after a commit.
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] {
        if (Confirm())
            OnConfirm();
    });
    connect(m_ui->btnNext, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &LprCUPlateInLib::OnCancel);
    connect(m_ui->leditowner, &QLineEdit::textChanged, this, &LprCUPlateInLib::UpdateButtons);
    connect(m_ui->leditplate, &QLineEdit::textChanged, this, &LprCUPlateInLib::UpdateButtons);
    installEventFilter(this);
    setFixedSize(kDialogSize);
}

LprCUPlateInLib::~LprCUPlateInLib()
{
    delete m_ui;
}

// Both conditions meet here, so typing during a send cannot turn the buttons on, and the end of a
// send does not enable them for an empty form.
void LprCUPlateInLib::UpdateButtons()
{
    const bool filled = !m_ui->leditowner->text().isEmpty() && !m_ui->leditplate->text().isEmpty();
    m_ui->btnOk->setEnabled(filled && !m_sending);
    m_ui->btnNext->setEnabled(filled && !m_sending);
}

void LprCUPlateInLib::SetSending(bool sending)
{
    m_sending = sending;
    UpdateButtons();
}

void LprCUPlateInLib::LoadPlate(IVMSDataVLM* plate)
{
    if (!plate)
        return;
    m_ui->btnNext->hide();
    // The old number is kept beside the id because the operator may change the number in the form.
    m_request->oldNumber = plate->GetPlateNumber();
    m_request->plateId = plate->GetPlateId();
    m_ui->cbexpired->setChecked(plate->GetTimeLimit() == QLatin1String("true"));
    m_ui->leditowner->setText(plate->GetOwner());
    m_ui->leditplate->setText(plate->GetPlateNumber());
    QDateTime start = QDateTime::fromString(plate->GetStart(), QLatin1String(kStoredFormat));
    QDateTime end = QDateTime::fromString(plate->GetEnd(), QLatin1String(kStoredFormat));
    // One unreadable time replaces both, so the pair stays consistent: today at midnight, and
    // three months later. Opened on 10 May, the form shows 10 May to 10 August.
    if (!start.isValid() || !end.isValid()) {
        start = QDateTime(QDate::currentDate(), QTime(0, 0));
        end = start.addMonths(kPeriodMonths);
    }
    m_ui->times->setDateTime(start);
    m_ui->timee->setDateTime(end);
}

bool LprCUPlateInLib::Confirm()
{
    const bool limited = m_ui->cbexpired->isChecked();
    // Equal times are refused as well, as the period would be empty. Without the expiry box ticked
    // the times are not compared and go out as empty strings.
    if (limited && m_ui->times->dateTime() >= m_ui->timee->dateTime()) {
        ZODUD::NotifierManager::instance().notify(Tr("K4604_LbWarning"), Tr("K9526_PeopleCounting_timetip"),
                                                  kWarningLevel, QStringLiteral("#"));
        return false;
    }
    m_request->sequence = 1;
    m_request->timeLimit = limited ? QStringLiteral("true") : QStringLiteral("false");
    m_request->owner = m_ui->leditowner->text();
    m_request->number = m_ui->leditplate->text().toUpper();
    m_request->further.clear();
    // the device reads zero-padded times; the editor only shows the short form
    m_request->start = limited ? m_ui->times->dateTime().toString(QLatin1String(kSendFormat)) : QString();
    m_request->end = limited ? m_ui->timee->dateTime().toString(QLatin1String(kSendFormat)) : QString();
    PlateEditSignal().Commit(nullptr, static_cast<uint32_t>(m_mode), m_request.get(), nullptr);
    // Clears the request that was just committed, so a receiver has to take its values during the
    // commit. Emptying the two texts also turns the confirm buttons off through textChanged.
    ResetForm();
    return true;
}

void LprCUPlateInLib::ResetForm()
{
    const QDateTime start(QDate::currentDate(), QTime(0, 0));
    m_ui->times->setDateTime(start);
    // addMonths falls back to the month's last day where needed: 30 November gives 28 or 29
    // February.
    m_ui->timee->setDateTime(start.addMonths(kPeriodMonths));
    m_ui->leditowner->clear();
    m_ui->leditplate->clear();
    m_ui->cbexpired->setChecked(false);
    m_request->Reset();
}
