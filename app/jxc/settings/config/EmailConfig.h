#pragma once

#include "settings/config/OptionBlockPage.h"

#include <QPointer>

class JXCSmtp;
class QCompleter;
class QStandardItemModel;

// The e-mail page: the account alert mail is sent with (server, encryption with one port each, user,
// sender, password, subject, up to three recipients) and a test mail with the values on screen, sent by
// a JXCSmtp of its own (the button is off until the mail service reports).
class EmailConfig : public OptionBlockPage
{
    Q_OBJECT
public:
    static constexpr char kTestBody[] = "A test email from vms!";

    EmailConfig(int kind, SysConfig* owner);

    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;

    // The sender field's address suggestions.
    QCompleter* GetCompleter() const { return m_completer; }
    QStandardItemModel* GetSuggestions() const { return m_suggestions; }

public slots:
    // A suggestion chosen for the sender field.
    void OnEmailChoosed(QString email);
    // Text typed into the sender or a recipient field: without "@" it is offered with the usual domains.
    void OnEmailChanged(QString str);
    void SetEmailFmt();
    void SwichPortNum();
    void SendTestEmail();
    void EmailSendReturn(int code, bool notify, bool writelog, void* smtp);

private:
    int ShownEncryption() const;

    QPointer<JXCSmtp> m_sender;
    QStandardItemModel* m_suggestions = nullptr;
    QCompleter* m_completer = nullptr;

protected:
    bool ShownDiffers() override;
};
