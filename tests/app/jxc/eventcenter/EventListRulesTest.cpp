// The decisions of the real-time event list.
#include "eventcenter/realtime/EventListRules.h"

#include "Dovrel/IVMSEvent.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QRegExp>

using namespace EventListRules;

TEST(EventListRules, ArrivingEventsPassTheCheckedTypesAndUrgencies)
{
    // A row passes when both its device type and its urgency are let through. With ipc off, type 0
    // is refused while types 1, 3 and 50 still pass. With uvr and urgent off, type 2 fails even at
    // priority 1, and type 1 fails at priority 0 but passes at priority 1.
    struct Case
    {
        ArrivalFilter filter;
        uint8_t deviceType;
        uint8_t priority;
        bool passes;
    };
    ArrivalFilter noIpc;
    noIpc.ipc = false;
    ArrivalFilter noNormal;
    noNormal.normal = false;
    ArrivalFilter noUvrNoUrgent;
    noUvrNoUrgent.uvr = false;
    noUvrNoUrgent.urgent = false;
    const Case cases[] = {
        {ArrivalFilter(), 0, 0, true}, {noIpc, 0, 2, false},        {noIpc, 1, 2, true},
        {noIpc, 3, 2, true},           {noIpc, 50, 2, true},        {noNormal, 0, 2, false},
        {noNormal, 0, 1, true},        {noNormal, 0, 3, true},      {noUvrNoUrgent, 2, 1, false},
        {noUvrNoUrgent, 1, 0, false},  {noUvrNoUrgent, 1, 1, true},
    };
    // The uint8_t values are cast for the failure message because a stream would print them as
    // characters.
    for (const Case& c : cases)
        EXPECT_EQ(Passes(c.filter, c.deviceType, c.priority), c.passes)
            << int(c.deviceType) << " " << int(c.priority);
}

TEST(EventListRules, FilterTextBecomesOneAlternativePerWord)
{
    EXPECT_EQ(BuildFilterPattern(QString()), QString());
    EXPECT_EQ(BuildFilterPattern(QStringLiteral("   \t ")), QString());
    EXPECT_EQ(BuildFilterPattern(QStringLiteral("Door")), QStringLiteral(".*Door.*"));
    // Runs of blanks and tabs must not leave an empty alternative, since ".*.*" would match every
    // line.
    const QString pattern = BuildFilterPattern(QStringLiteral("  Door \t  Motion   "));
    EXPECT_EQ(pattern, QStringLiteral(".*Door.*|.*Motion.*"));
    // exactMatch has to cover the whole string, so a word inside a longer text matches only
    // through the ".*" on both sides of it.
    const QRegExp expression(pattern, Qt::CaseSensitive);
    EXPECT_TRUE(expression.exactMatch(QStringLiteral("Front Door")));
    EXPECT_TRUE(expression.exactMatch(QStringLiteral("Motion detection")));
    EXPECT_FALSE(expression.exactMatch(QStringLiteral("front door")));
}

TEST(EventListRules, SummaryLineHeaderStateConfigTypeAndNoteForm)
{
    RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
    event->SetEvent(0x03010002);
    // The names carry outer blanks on purpose: the expected line joins them trimmed, as
    // "Door_Lobby".
    event->SetPriority(1);
    event->SetChannelName(QStringLiteral(" Door "));
    event->SetDeviceName(QStringLiteral("Lobby  "));
    event->GetTimeS() = CJXTime(2026, 3, 1, 8, 0, 5);
    const QString gap(6, QLatin1Char(' '));
    EXPECT_EQ(FormatEventLine(event.get()), CJXTime(2026, 3, 1, 8, 0, 5).ToString(true) + gap +
                                                QObject::tr("K6062_MotionDetection") + gap + "Door_Lobby" +
                                                gap + QObject::tr("K5007_Important"));
    EXPECT_EQ(FormatEventLine(nullptr), QString());

    // The results are Qt::CheckState values. None of none must read as unchecked, although the two
    // counts are equal as in 3 of 3.
    EXPECT_EQ(HeaderCheckState(3, 3), 2);
    EXPECT_EQ(HeaderCheckState(1, 3), 1);
    EXPECT_EQ(HeaderCheckState(0, 3), 0);
    EXPECT_EQ(HeaderCheckState(0, 0), 0);

    // Some codes share another code's configuration: 2B and 23 both end at 22, and 2E ends at 2C.
    // 0x03030030 stays as it is.
    EXPECT_EQ(PreviewConfigType(0x0303002B), 0x03030022u);
    EXPECT_EQ(PreviewConfigType(0x03030023), 0x03030022u);
    EXPECT_EQ(PreviewConfigType(0x0303002E), 0x0303002Cu);
    EXPECT_EQ(PreviewConfigType(0x03030030), 0x03030030u);

    // Each single quote is doubled, so the three in the input become six.
    EXPECT_EQ(StoredNote(QStringLiteral("it's O'Neil's")), QStringLiteral("it''s O''Neil''s"));
}
