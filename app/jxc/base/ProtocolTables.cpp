/*
 * Holds the protocol and weekday tables as function-local statics, built at the first call and
 * shared from then on. The functions hand out references or a pointer to the tables themselves, so
 * a caller's change is seen by every later caller. The constants at the end make that first call
 * happen at program start.
 */
#include "base/ProtocolTables.h"

#include <QObject>

std::map<int, std::pair<int, QString>>& ProtocolNameTable()
{
    static std::map<int, std::pair<int, QString>> table{
        {1, {1, QObject::tr("tovi")}},
        {2, {2, QObject::tr("onvif")}},
        {3, {3, QObject::tr("RTSP")}},
    };
    return table;
}

std::map<int, std::vector<std::pair<int, QString>>>& StreamProtocolTable()
{
    // The outer keys are the ids of ProtocolNameTable. Ids 20, 18 and 24 recur under 2 and 3 with
    // different names, so a name needs both ids.
    static std::map<int, std::vector<std::pair<int, QString>>> table{
        {1, {{1, QObject::tr("tovi")}}},
        {2, {{20, QObject::tr("RTP/TCP")}, {18, QObject::tr("RTP/UDP")}, {24, QObject::tr("RTP/MULTICAST")}}},
        {3, {{20, QObject::tr("TCP")}, {18, QObject::tr("UDP")}, {24, QObject::tr("MULTICAST")}}},
    };
    return table;
}

QString* WeekdayNames()
{
    static QString names[7] = {
        QStringLiteral("K3749_Monday"),   QStringLiteral("K3750_Tuesday"), QStringLiteral("K3751_Wednesday"),
        QStringLiteral("K3752_Thursday"), QStringLiteral("K3753_Friday"),  QStringLiteral("K3754_Saturday"),
        QStringLiteral("K3748_Sunday"),
    };
    return names;
}

namespace {
// Built during static initialisation, before main, like every table of the start: its texts are the
// untranslated ones.
[[maybe_unused]] const auto& g_protocolNamesAtStart = ProtocolNameTable();
[[maybe_unused]] const auto& g_streamProtocolsAtStart = StreamProtocolTable();
[[maybe_unused]] const QString* const g_weekdaysAtStart = WeekdayNames();
} // namespace
