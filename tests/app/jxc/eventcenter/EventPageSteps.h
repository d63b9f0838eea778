#pragma once

// What the event page tests do more than once: the batch handling, the notes the store keeps, closing a page
// with its server, the loopback mail server behind the e-mail buttons.

#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/realtime/EventHandleMsgWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/JXCSmtp.h"
#include "Plimsa/MailSender.h"
#include "Plimsa/NotifierManager.h"
#include "support/SmtpServer.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

// A loopback SMTP server that the e-mail settings name, sent to through the client's own SMTP sender by the
// program's linkage manager (mails 10 ms apart); the settings and the mail service are put back afterwards.
class LoopbackMail
{
public:
    LoopbackMail() : m_option(JXCConfiguration::GetJXCConfig()->GetEmailOption()), m_kept(m_option)
    {
        m_started = m_smtp.Start(SmtpServer::Options());
        m_option.server = "127.0.0.1";
        m_option.encryption = 0;
        m_option.ports = {{0, uint16_t(m_smtp.Port())}};
        m_option.sender = "vms@example.org";
        m_option.recipient1 = "guard@example.org";
        m_option.subject = "Alarm";
        MailService::UseSmtp();
        IVMSLinkAgeManager::Hooks hooks;
        hooks.mailSpacingMs = 10;
        m_manager->SetHooks(hooks);
        IVMSLinkAgeManager::SetInstance(m_manager.get());
    }
    ~LoopbackMail()
    {
        m_manager.reset();
        MailService::SetFactory(nullptr);
        m_option = m_kept;
    }
    LoopbackMail(const LoopbackMail&) = delete;
    LoopbackMail& operator=(const LoopbackMail&) = delete;

    bool Started() const { return m_started; }
    // The program's manager; null once EndLinkage ran.
    IVMSLinkAgeManager* Manager() const { return m_manager.get(); }
    // Stops and deletes the manager: the program has no linkage any more.
    void EndLinkage() { m_manager.reset(); }
    // The first mail received within limitMs; empty without one.
    QByteArray FirstMessage(int limitMs)
    {
        return m_smtp.WaitForMessages(1, limitMs) ? m_smtp.Messages().first() : QByteArray();
    }
    // Its text part as the receiver's mail program decodes it; empty without one.
    QByteArray FirstText(int limitMs)
    {
        QByteArray message = FirstMessage(limitMs);
        message.replace("\r\n", "\n");
        const int text = message.indexOf("text/plain");
        const int body = text < 0 ? -1 : message.indexOf("\n\n", text);
        const int end = body < 0 ? -1 : message.indexOf("\n--", body + 2);
        return end < 0 ? QByteArray()
                       : QByteArray::fromBase64(message.mid(body + 2, end - body - 2).replace('\n', ""));
    }

private:
    SmtpServer m_smtp;
    JXC::EmailOption& m_option;
    const JXC::EmailOption m_kept;
    std::unique_ptr<IVMSLinkAgeManager> m_manager = std::make_unique<IVMSLinkAgeManager>();
    bool m_started = false;
};

// The notices shown while context lives, each as "title|text|type".
inline void RecordNotices(QObject* context, QStringList* notices)
{
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, context,
                     [notices](const QString& title, const QString& text, int type) {
                         *notices << QStringLiteral("%1|%2|%3").arg(title, text).arg(type);
                     });
}

// A notice as RecordNotices writes it, from the translation keys of its title and text.
inline QString NoticeLine(const char* title, const char* text, int type)
{
    return QStringLiteral("%1|%2|%3")
        .arg(QCoreApplication::translate("QObject", title), QCoreApplication::translate("QObject", text))
        .arg(type);
}

// Once the batch handling dialog shows, types note into it and confirms it (the dialog runs modally).
inline void AnswerBatchDialog(EventHandleMsgWidget* dialog, const QString& note)
{
    QTimer::singleShot(200, dialog, [dialog, note] {
        QTest::keyClicks(dialog->Editor(), note);
        QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    });
}

// Keeps the batch task's progress, answers the batch dialog with note and clicks the page's batch button;
// the dialog.
template <class Page, class Signal>
EventHandleMsgWidget* StartBatchHandling(Page* page, Signal progressSignal, const QString& note,
                                         std::vector<double>& progress)
{
    QObject::connect(page, progressSignal, [&progress](double percent) { progress.push_back(percent); });
    EventHandleMsgWidget* dialog = page->GetBatchDialog();
    AnswerBatchDialog(dialog, note);
    QTest::mouseClick(page->GetForm()->m_BtnBatchHandle, Qt::LeftButton);
    return dialog;
}

// The percentage the busy overlay over a widget shows when it goes (its task answered): what the operator
// last saw of the progress.
class OverlayPercentAtEnd : public QObject
{
public:
    explicit OverlayPercentAtEnd(QWidget* cover) : m_cover(cover) { qApp->installEventFilter(this); }
    ~OverlayPercentAtEnd() override { qApp->removeEventFilter(this); }
    double percent = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* overlay = qobject_cast<ZODUD::BusyLoading*>(watched);
        if (overlay && event->type() == QEvent::Hide && overlay->parentWidget() == m_cover)
            percent = overlay->GetPercent();
        return false;
    }

private:
    QWidget* m_cover;
};

// How many handling notes the event store keeps for an event; -1 when it cannot be asked.
inline int StoredNoteCount(JXCServer* server, const IVMSEvent* event)
{
    IVMSList* notes = nullptr;
    if (JXCEQueryNotes(JXCEVTGetHandle(server), event->GetEVTDeviceID(), event->GetID(), &notes, 5000) != 0)
        return -1;
    const int count = notes->GetCount();
    notes->Release();
    return count;
}

// Closes an event page and the embedded server under it; busy work goes back to its own threads.
template <class Page> void ClosePageAndServer(std::unique_ptr<Page>& page, JXCHandle server)
{
    page.reset();
    if (server)
        JXCDeleteServer(server);
    JXCInvalidate();
    ZODUD::BusyLoading::SetSynchronous(false);
}
