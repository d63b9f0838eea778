/*
 * Holds the event list's decisions as functions that keep no state, so each result depends on the
 * arguments alone.
 */
#include "eventcenter/realtime/EventListRules.h"

#include "eventcenter/model/EventTables.h"

#include "Dovrel/IVMSEvent.h"

#include <QRegularExpression>
#include <QStringList>

namespace EventListRules {
bool Passes(const ArrivalFilter& filter, uint8_t deviceType, uint8_t priority)
{
    // The device type can reject an event but not accept it: one that gets through, or a type
    // without a box, still has to pass the urgency check below.
    switch (deviceType) {
    case VMS_EVENT_DEV_IPC:
        if (!filter.ipc)
            return false;
        break;
    case VMS_EVENT_DEV_NVR:
        if (!filter.nvr)
            return false;
        break;
    case VMS_EVENT_DEV_UVR:
        if (!filter.uvr)
            return false;
        break;
    default:
        break;
    }
    switch (priority) {
    case VMS_EVENT_URGENT:
        return filter.urgent;
    case VMS_EVENT_IMPORTANT:
        return filter.important;
    case VMS_EVENT_NORMAL:
        return filter.normal;
    default:
        return true;
    }
}

QString BuildFilterPattern(const QString& text)
{
    QStringList parts;
    for (const QString& word : text.trimmed().split(QRegularExpression(QStringLiteral("[\\s\\t]+")))) {
        // "door 12" gives ".*door.*|.*12.*", which matches a line holding either word. Blank text
        // splits into one empty word, which is dropped here; kept, it would give a pattern that
        // matches everything.
        if (!word.isEmpty())
            parts << QStringLiteral(".*") + word + QStringLiteral(".*");
    }
    return parts.join(QLatin1Char('|'));
}

QString FormatEventLine(const IVMSEvent* event)
{
    if (!event)
        return QString();
    const QString gap(6, QLatin1Char(' '));
    return event->GetTimeS().ToString(true) + gap + EventTypeName(event->GetEvent()) + gap +
           event->GetChannelName().trimmed() + QLatin1Char('_') + event->GetDeviceName().trimmed() + gap +
           EventUrgencyName(event);
}

int HeaderCheckState(int checked, int rows)
{
    // The checked > 0 test keeps an empty list at 0, though 0 of 0 are equal. The results have the
    // values of Qt::CheckState.
    if (checked > 0 && checked == rows)
        return 2;
    return checked > 0 ? 1 : 0;
}

uint32_t PreviewConfigType(uint32_t type)
{
    // 0x03030025 becomes 0x03030022; the two target codes themselves fall outside the ranges and
    // come back unchanged.
    if (type >= 0x03030023 && type <= 0x0303002B)
        return 0x03030022;
    if (type >= 0x0303002D && type <= 0x0303002F)
        return 0x0303002C;
    return type;
}

QString StoredNote(const QString& typed)
{
    QString stored = typed;
    // "it's" becomes "it''s". A second pass would double the marks again, so a note goes through
    // here once.
    return stored.replace(QLatin1Char('\''), QStringLiteral("''"));
}
} // namespace EventListRules
