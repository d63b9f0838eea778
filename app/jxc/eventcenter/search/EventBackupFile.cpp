/*
 * Turns a list of events into an XML document with a stream writer on top of QSaveFile. Event
 * names, urgencies and device types come from the same text helpers for each event, and the
 * translated titles become tags through EventSearchRules::XmlElementName. The tag names therefore
 * follow the installed translation, so a reader of the file cannot count on fixed ones.
 */
#include "eventcenter/search/EventBackupFile.h"

#include "eventcenter/model/EventTables.h"
#include "eventcenter/search/EventSearchRules.h"

#include "Dovrel/IVMSEvent.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Element(QXmlStreamWriter& xml, const char* key, const QString& text)
{
    xml.writeTextElement(EventSearchRules::XmlElementName(Tr(key)), text);
}
} // namespace

int WriteEventBackup(const QString& path, const std::vector<const IVMSEvent*>& events)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return -1;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Events"));
    for (const IVMSEvent* event : events) {
        // Null entries are left out without counting as an error.
        if (!event)
            continue;
        xml.writeStartElement(QStringLiteral("Event"));
        xml.writeTextElement(QStringLiteral("NO"), QString::number(event->GetID()));
        Element(xml, "K5018_EventName", EventTypeName(event->GetEvent()));
        Element(xml, "K3703_StartTime", event->GetTimeS().ToString(true));
        // As the table shows it: an event still going on has no end yet.
        Element(xml, "K3704_EndTime", event->GetTimeE().IsEmpty() ? QString() : event->GetTimeE().ToString(true));
        Element(xml, "K5005_EventUrgentType", EventUrgencyName(event));
        Element(xml, "K0402_DeviceType", DeviceTypeName(event));
        Element(xml, "K0400_DeviceName", event->GetDeviceName().trimmed());
        Element(xml, "K3725_ChnName", event->GetChannelName().trimmed());
        Element(xml, "K3904_Detailinfo", QString::number(event->GetSrcID()));
        // An event counts as handled as soon as it carries at least one note.
        Element(xml, "K5017_HandleStatus", Tr(event->GetNoteNum() != 0 ? "K5025_Handled" : "K5025_UnHandled"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Returning before commit() makes QSaveFile discard its temporary file, so an older back-up at
    // path stays as it was.
    if (xml.hasError())
        return -1;
    return file.commit() ? 0 : -1;
}
