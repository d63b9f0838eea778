/*
 * Turns alarm events into plain mail texts and passes them on through SignalEmail; nothing is sent
 * from here. OnLinkageEvent queues the events, and each OnWork pass takes the front one, composes
 * its text, emits it and then pauses for the spacing.
 */
#include "eventcenter/linkage/VMSEmailSVC.h"

#include "eventcenter/model/EventTables.h"

#include "Dovrel/IVMSEvent.h"

#include <QDateTime>

VMSEmailSVC::VMSEmailSVC(int spacingMs) : m_spacingMs(spacingMs)
{
    ThreadStart();
}

VMSEmailSVC::~VMSEmailSVC()
{
    ThreadStop();
}

int VMSEmailSVC::OnLinkageEvent(IVMSEvent* event, int flags, bool urgent)
{
    // An end event needs bit 0x02 in flags: flags 1 drops it, flags 3 lets it through. Events of
    // other codes are queued whatever the flags.
    if (event && (event->GetCode() != VMS_EVENT_END || (flags & kFlagEndToo)))
        Enqueue(event, urgent);
    return 0;
}

int VMSEmailSVC::OnWork()
{
    IVMSEvent* event = TakeAt(0);
    if (!event)
        return 0;
    // Text and both switches are copied out first, because the event must not be touched once its
    // reference is released.
    const QString text = ComposeMailText(event);
    const bool notify = event->GetNotify();
    const bool writelog = event->GetWriteLog();
    event->Release();
    emit SignalEmail(text, notify, writelog);
    // Spaces the mails on the worker thread, so callers of OnLinkageEvent do not wait; a stop cuts
    // it short.
    Pause(m_spacingMs);
    return 0;
}

QString VMSEmailSVC::ComposeMailText(const IVMSEvent* event)
{
    if (!event)
        return QString();
    const QDateTime time = event->GetTimeS().ToQDateTime();
    const QString stamp =
        QString::asprintf("%d-%02d-%02d %02d:%02d:%02d", time.date().year(), time.date().month(),
                          time.date().day(), time.time().hour(), time.time().minute(), time.time().second());
    QString text;
    text += QStringLiteral("This is an alert message from VMS, you do not need to reply to this message.\n");
    text += QStringLiteral("Alarm NO. : %1-%2\n").arg(event->GetEVTDeviceID()).arg(event->GetID());
    text += QStringLiteral("Alarm event : ") + EventTypeName(event->GetEvent()) + QLatin1Char('\n');
    text += QStringLiteral("Alarm priority : ") + EventUrgencyName(event) + QLatin1Char('\n');
    text += QStringLiteral("Alarm device type : ") + DeviceTypeName(event) + QLatin1Char('\n');
    text += QStringLiteral("Alarm device name : ") + event->GetDeviceName().trimmed() + QLatin1Char('\n');
    text += QStringLiteral("Alarm channel name : ") + event->GetChannelName().trimmed() + QLatin1Char('\n');
    text += QStringLiteral("Alarm time(Y-M-D  H:M:S) : ") + stamp + QLatin1Char('\n');
    return text;
}
