#pragma once

#include "smart/people/PeopleCountingChannel.h"

#include "ZOZizIRI/JXCGIPeopleCounting.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// One search of the people-counting page, copied on the GUI thread so that the query touches no page
// state: what to ask, of which channels, and what the page knew of their devices; then what came back.
struct PeopleCountingJob
{
    struct Device
    {
        bool online = false;
        QString cgiUrl;
    };
    int statistics = 0;
    int periodType = 0;
    int reportType = 0;
    // The request of each period, its channel set per query (PagePeopleCounting::FillRequest).
    PeopleFlowCountingRequest requests[2]{};
    QList<PeopleCountingChannel> channels;
    QMap<uint32_t, Device> devices;
    QMap<uint32_t, QString> channelNames; // by group item id

    QList<PeopleFlowCountingResult> results;
    QList<PeopleCountingChannel> answered;
    int code = 0;
};

// Runs the job's queries through the device CGI (off the GUI thread): by camera a handle per channel and a
// result per channel and period; by device one handle and the periods summed over the channels that
// answered every period. Offline devices and failed queries are told through notify (a text) and skipped.
// Answers the code of the last query made (0 when none was made).
using PeopleCountingNotify = std::function<void(const QString&)>;
int RunPeopleCountingQuery(PeopleCountingJob* job, const PeopleCountingNotify& notify);
