/*
 * Edits the account for alert mail and sends a test mail from the values on screen, saved or not.
 * Every encryption choice has its own port, so changing the choice swaps the number shown. Typing
 * in an address field rebuilds one shared list of suggestions, which completes the sender field. A
 * test runs on its own JXCSmtp object: SendTestEmail creates it and turns the button off, and
 * EmailSendReturn turns the button on again and disposes of the object.
 */
#include "settings/config/EmailConfig.h"

#include "settings/SettingsText.h"
#include "settings/config/ConfigOptionRules.h"

#include "ui_SysConfig.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/JXCSmtp.h"
#include "Plimsa/NotifierManager.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStandardItemModel>

namespace {
constexpr int kPortMin = 1;
constexpr int kPortMax = 65535;
constexpr int kNoticeSuccess = 0;
constexpr int kNoticeWarning = 1;
constexpr int kWrongPassword = -1;
const char* const kMailDomains[] = {"gmail.com",   "outlook.com", "yahoo.com",
                                    "hotmail.com", "icloud.com",  "aol.com"};
constexpr char kSuggestionStyle[] = "QAbstractItemView { background: #232323; color: #ffffff; "
                                    "border: 1px solid #434343; selection-background-color: #434343; }";

void Notify(const QString& title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(title, text, level, QStringLiteral("#"));
}

QByteArray Utf8(const QLineEdit* edit)
{
    return edit->text().toUtf8();
}
} // namespace

EmailConfig::EmailConfig(int kind, SysConfig* owner) : OptionBlockPage(kind, owner, "K2300_E-MAIL")
{
    SetOption(&JXCConfiguration::GetJXCConfig()->GetEmailOption());
    SetEmailFmt();
    // Only hidden: OptionToUI can still check this button, so an account stored with encryption 1
    // keeps it through a save.
    Form()->ssl->hide();
}

// Runs once, from the constructor. Another call would create a second model and completer and
// connect the field signals again, making each handler run twice.
void EmailConfig::SetEmailFmt()
{
    Ui::SysConfig* form = Form();
    form->port->setRange(kPortMin, kPortMax);
    m_suggestions = new QStandardItemModel(0, 1, this);
    m_completer = new QCompleter(m_suggestions, this);
    m_completer->popup()->setStyleSheet(QLatin1String(kSuggestionStyle));
    // the suggestions complete the sender field; the recipients' typing refills them as well
    form->sender->setCompleter(m_completer);
    // activated also exists with a model index, so the text version has to be picked explicitly.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &EmailConfig::OnEmailChoosed);
    form->password->setEchoMode(QLineEdit::Password);
    for (QLineEdit* field : {form->sender, form->receiver1, form->receiver2, form->receiver3})
        connect(field, &QLineEdit::textChanged, this, &EmailConfig::OnEmailChanged);
    for (QRadioButton* choice : {form->noEncrypt, form->ssl, form->smartTLS})
        connect(choice, &QRadioButton::toggled, this, &EmailConfig::SwichPortNum);
    connect(form->btnSendTestEmail, &QPushButton::clicked, this, &EmailConfig::SendTestEmail);
}

void EmailConfig::OnEmailChoosed(QString email)
{
    // Clearing emits textChanged and rebuilds the suggestion rows from empty text. The chosen
    // address survives because email is this slot's own copy.
    Form()->sender->clear();
    Form()->sender->setText(email);
}

void EmailConfig::OnEmailChanged(QString str)
{
    // Once "@" is typed, the rows made from the text before it stay, so the completer can go on
    // narrowing them down by domain.
    if (str.contains(QLatin1Char('@')))
        return;
    m_suggestions->removeRows(0, m_suggestions->rowCount());
    // Each row goes in at the top, which reverses the table: typing "jo" lists the aol.com address
    // first and the gmail.com one last.
    for (const char* domain : kMailDomains)
        m_suggestions->insertRow(0, new QStandardItem(str + QLatin1Char('@') + QLatin1String(domain)));
}

int EmailConfig::ShownEncryption() const
{
    return ConfigOptionRules::EncryptionOfChoice(Form()->noEncrypt->isChecked(), Form()->ssl->isChecked());
}

void EmailConfig::OptionToUI(JXC::OptionBlock* block)
{
    // Only the live block is ever shown here.
    const auto* option = BlockOf<JXC::EmailOption>(nullptr);
    Ui::SysConfig* form = Form();
    form->smtpAddr->setText(QString::fromUtf8(option->server));
    if (option->encryption == 1)
        form->ssl->setChecked(true);
    else if (option->encryption == 2)
        form->smartTLS->setChecked(true);
    else
        form->noEncrypt->setChecked(true);
    // Set after the encryption buttons, and needed even though they trigger SwichPortNum: a button
    // that was already checked emits nothing, and the field would keep an old number.
    form->port->setValue(option->PortOf(option->encryption));
    form->sender->setText(QString::fromUtf8(option->sender));
    form->user->setText(QString::fromUtf8(option->user));
    form->password->setText(QString::fromUtf8(option->password));
    form->subject->setText(QString::fromUtf8(option->subject));
    form->receiver1->setText(QString::fromUtf8(option->recipient1));
    form->receiver2->setText(QString::fromUtf8(option->recipient2));
    form->receiver3->setText(QString::fromUtf8(option->recipient3));
}

void EmailConfig::UIToOption(JXC::OptionBlock* block)
{
    auto* option = BlockOf<JXC::EmailOption>(block);
    Ui::SysConfig* form = Form();
    option->server = Utf8(form->smtpAddr);
    option->encryption = ShownEncryption();
    // The encryption must be assigned before it serves as index here. Only the chosen slot
    // changes: with choice 2 and 587 in the field, ports[2] becomes 587 and the ports of the other
    // choices stay. The cast loses nothing, as the field is limited to 1..65535.
    option->ports[option->encryption] = uint16_t(form->port->value());
    option->sender = Utf8(form->sender);
    option->user = Utf8(form->user);
    option->password = Utf8(form->password);
    option->subject = Utf8(form->subject);
    option->recipient1 = Utf8(form->receiver1);
    option->recipient2 = Utf8(form->receiver2);
    option->recipient3 = Utf8(form->receiver3);
}

bool EmailConfig::ShownDiffers()
{
    JXC::EmailOption shown;
    UIToOption(&shown);
    const auto* stored = BlockOf<JXC::EmailOption>(nullptr);
    // The scratch block received a port only for the chosen encryption, so just that one is
    // compared; its other ports are not taken from the form and say nothing about an edit.
    return shown.server != stored->server || shown.sender != stored->sender || shown.user != stored->user ||
           shown.password != stored->password || shown.subject != stored->subject ||
           shown.recipient1 != stored->recipient1 || shown.recipient2 != stored->recipient2 ||
           shown.recipient3 != stored->recipient3 || shown.encryption != stored->encryption ||
           shown.PortOf(shown.encryption) != stored->PortOf(stored->encryption);
}

void EmailConfig::SwichPortNum()
{
    // Reads the live block, not the form: a port typed but not saved is lost when the choice
    // changes, and returning to that choice shows the stored port again.
    Form()->port->setValue(BlockOf<JXC::EmailOption>(nullptr)->PortOf(ShownEncryption()));
}

void EmailConfig::SendTestEmail()
{
    Ui::SysConfig* form = Form();
    if (form->smtpAddr->text().trimmed().isEmpty()) {
        Notify(SettingsText("K2356_Fail"), SettingsText("K6935_SMTPNotEmpty"), kNoticeWarning);
        return;
    }
    const QStringList to = {form->receiver1->text().trimmed(), form->receiver2->text().trimmed(),
                            form->receiver3->text().trimmed()};
    // Joined without a separator, the text is empty only when all three recipients are blank, so a
    // single filled field is enough.
    if (to.join(QString()).isEmpty()) {
        Notify(SettingsText("K2356_Fail"), SettingsText("K6929_EmailNotEmpty"), kNoticeWarning);
        return;
    }
    const uint8_t encryption = form->ssl->isChecked() ? 1 : form->smartTLS->isChecked() ? 2 : 0;
    // The port goes as the whole number the field holds (as a signed 16-bit number a port above 32767
    // would be lost).
    auto* sender = new JXCSmtp(form->smtpAddr->text().trimmed(), form->user->text().trimmed(),
                               form->password->text().trimmed(), static_cast<uint16_t>(form->port->value()),
                               encryption, this);
    // A QPointer, so it turns null by itself when the object is destroyed. The disabled button
    // keeps a second click from replacing it while a test is under way.
    m_sender = sender;
    connect(sender, &JXCSmtp::SignalStatus, this, &EmailConfig::EmailSendReturn);
    form->btnSendTestEmail->setEnabled(false);
    sender->SendMail(form->sender->text().trimmed().toUtf8(), to.join(QLatin1Char(';')).toUtf8(),
                     form->subject->text().trimmed().toUtf8(), QByteArray(kTestBody));
}

// Receives the outcome of a test: 0 is success, -1 gets the password message, and any other code
// is shown in brackets behind the general error text.
void EmailConfig::EmailSendReturn(int code, bool notify, bool writelog, void* smtp)
{
    Form()->btnSendTestEmail->setEnabled(true);
    if (code == kWrongPassword)
        Notify(SettingsText("K2356_Fail"), SettingsText("K0461_PasswordErr"), kNoticeWarning);
    else if (code != 0)
        Notify(SettingsText("K2356_Fail"),
               QStringLiteral("%1(%2)").arg(SettingsText("K2359_SendErr")).arg(code), kNoticeWarning);
    else
        Notify(SettingsText("K2354_Success"), SettingsText("K2359_SendSuccess"), kNoticeSuccess);
    // Deletes only the object this page created, and only if it is the one reporting. deleteLater
    // waits for the event loop, since the object may still be in the middle of emitting this
    // signal.
    if (smtp && m_sender && static_cast<void*>(m_sender.data()) == smtp)
        m_sender->deleteLater();
}
