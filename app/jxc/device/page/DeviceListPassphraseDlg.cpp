/*
 * Runs one passphrase dialog in two modes, chosen by whether the "seal" member passed to it is
 * empty. With an empty member OnConfirm makes a new seal for writing; with a filled one it tries
 * to open that seal. Both leave the result in m_seal, which AskNew returns and ReadList hands to
 * the import.
 */
#include "device/page/DeviceListPassphraseDlg.h"
#include "ui_DeviceListPassphraseDlg.h"

#include "Plimsa/ToastLabel.h"

#include <QLineEdit>

namespace {
constexpr int kDialogWidth = 500;
constexpr int kDialogHeight = 280;
constexpr int kToastPointSize = 12;
} // namespace

DeviceListPassphraseDlg::DeviceListPassphraseDlg(QWidget* parent, const QJsonObject& member)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::DeviceListPassphraseDlg),
      m_member(member)
{
    setObjectName(QStringLiteral("DeviceListPassphraseDlg"));
    m_ui->setupUi(GetMainWidget());
    SetTitle(tr("K9146_DeviceListPassphrase"));
    const bool writing = member.isEmpty();
    m_ui->labelNote->setText(writing ? tr("K9147_DeviceListSealNote") : tr("K9148_DeviceListOpenNote"));
    m_ui->labelConfirm->setVisible(writing);
    m_ui->lineEditConfirm->setVisible(writing);
    SetDefaultButton(ConfirmCancel);
    resize(kDialogWidth, kDialogHeight);
    m_ui->lineEditPassphrase->setFocus();
}

DeviceListPassphraseDlg::~DeviceListPassphraseDlg()
{
    delete m_ui;
}

void DeviceListPassphraseDlg::Toast(QLineEdit* field, const char* key)
{
    ZODUD::ToastLabel::pop(field, tr(key), ZODUD::ToastLabel::Below, kToastPointSize,
                           ZODUD::ToastLabel::kDefaultMs);
}

// A failed check shows its notice at the field and returns without accept(), so the dialog stays
// open for another try. Reading skips the length and confirmation checks, because the stored check
// text already decides.
void DeviceListPassphraseDlg::OnConfirm()
{
    const QString passphrase = m_ui->lineEditPassphrase->text();
    if (!m_member.isEmpty()) {
        m_seal = DeviceListSeal::Open(m_member, passphrase);
        if (!m_seal.IsSet()) {
            Toast(m_ui->lineEditPassphrase, "K9153_PassphraseWrong");
            return;
        }
        accept();
        return;
    }
    if (passphrase.size() < DeviceListSeal::kMinPassphrase) {
        Toast(m_ui->lineEditPassphrase, "K9152_PassphraseShort");
        return;
    }
    if (m_ui->lineEditConfirm->text() != passphrase) {
        Toast(m_ui->lineEditConfirm, "K9151_PassphraseMismatch");
        return;
    }
    m_seal = DeviceListSeal::Make(passphrase);
    if (m_seal.IsSet())
        accept();
}

DeviceListSeal DeviceListPassphraseDlg::AskNew(QWidget* parent)
{
    DeviceListPassphraseDlg dialog(parent);
    if (dialog.exec(ZODUD::ShowModalWindow) != 1)
        return DeviceListSeal();
    // Returned as a copy, since the dialog and its m_seal end with this function.
    return dialog.Seal();
}

int DeviceListPassphraseDlg::ReadList(QWidget* parent, const QString& path,
                                      QList<DeviceImportRecord>& records)
{
    QJsonObject member;
    if (!DeviceListFile::IsSealedList(path, &member))
        return DeviceListFile::ImportListFile(path, records) ? ListReadDone : ListRefused;
    DeviceListPassphraseDlg dialog(parent, member);
    if (dialog.exec(ZODUD::ShowModalWindow) != 1)
        return ListCancelled;
    // The import reads the file again after the prompt. The pointer to the seal stays valid
    // because the dialog lives until the return.
    return DeviceListFile::ImportListFile(path, records, &dialog.Seal()) ? ListReadDone : ListRefused;
}
