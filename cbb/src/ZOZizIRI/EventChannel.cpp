/*
 * Parses a plain text list of device events: a head line starting with "events " that carries last
 * and lost, then one "event " line for each event, with blank lines allowed. ReadFields splits a
 * line into its key=value fields, and ParseDeviceEvents converts them. A single bad line fails the
 * whole body, and the outputs may be partly filled by then, so they count only when the result is
 * true.
 */
#include "ZOZizIRI/EventChannel.h"

#include <QList>

#include <map>

namespace {
// "key=value" fields of one line after its first word.
bool ReadFields(const QByteArray& line, std::map<QByteArray, QByteArray>* fields)
{
    const QList<QByteArray> words = line.split(' ');
    for (int i = 1; i < words.size(); ++i) {
        const int equals = words.at(i).indexOf('=');
        // Refuses a word without a key, including the empty word that a double blank gives. Only
        // the first equals sign separates, so "a=b=c" has the value "b=c".
        if (equals <= 0)
            return false;
        (*fields)[words.at(i).left(equals)] = words.at(i).mid(equals + 1);
    }
    return true;
}
} // namespace

bool ParseDeviceEvents(const QByteArray& body, std::vector<DeviceEvent>* events, int64_t* last, int64_t* lost)
{
    const QList<QByteArray> lines = body.split('\n');
    if (lines.isEmpty() || !lines.first().startsWith("events "))
        return false;
    std::map<QByteArray, QByteArray> head;
    bool ok = ReadFields(lines.first().trimmed(), &head);
    bool lastOk = false;
    bool lostOk = false;
    *last = head["last"].toLongLong(&lastOk);
    *lost = head["lost"].toLongLong(&lostOk);
    if (!ok || !lastOk || !lostOk)
        return false;
    events->clear();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        std::map<QByteArray, QByteArray> fields;
        if (!line.startsWith("event ") || !ReadFields(line, &fields))
            return false;
        DeviceEvent event;
        bool good[5] = {};
        // Looking up a missing key gives an empty value that fails to convert, so all five fields
        // are required, while unknown keys are ignored.
        event.deviceEventId = fields["id"].toLongLong(&good[0]);
        event.channel = fields["channel"].toInt(&good[1]);
        // Base 0 lets the prefix choose the base, so "0x10" and "16" both give 16.
        event.type = fields["type"].toUInt(&good[2], 0);
        event.status = fields["status"].toInt(&good[3]);
        event.timeMs = fields["time"].toLongLong(&good[4]);
        for (bool fieldOk : good) {
            if (!fieldOk)
                return false;
        }
        events->push_back(event);
    }
    return true;
}
