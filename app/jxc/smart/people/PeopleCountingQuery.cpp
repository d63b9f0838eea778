/*
 * Works through the channels of one people-counting job in turn and writes the answers back into
 * that job. By camera, each online channel gets its own CGI handle and its results are appended as
 * they come; by device, one handle made from the first channel's device serves the whole list and
 * the answers are added up per period. An offline channel or a failed query is told through the
 * callback, and the loop goes on with the next channel.
 */
#include "smart/people/PeopleCountingQuery.h"

#include "smart/people/PeopleCountingRules.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include <QCoreApplication>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Opens a handle for the time of a scope.
class CgiHandle
{
public:
    explicit CgiHandle(const QString& url) { JXCGIConfigCreate(&m_handle, url.toUtf8().constData()); }
    ~CgiHandle() { JXCGIConfigDelete(m_handle); }
    CgiHandle(const CgiHandle&) = delete;
    CgiHandle& operator=(const CgiHandle&) = delete;
    JXCGIHANDLE get() const { return m_handle; }

private:
    // Starts null, which is what Query tests before it uses the handle.
    JXCGIHANDLE m_handle = nullptr;
};

int Query(JXCGIHANDLE handle, const PeopleCountingJob& job, int period, const PeopleCountingChannel& channel,
          PeopleFlowCountingResult* result)
{
    // Works on a copy, since the job's request for this period is used again for the next channel
    // and must not keep this one's number.
    PeopleFlowCountingRequest request = job.requests[period];
    request.channel = static_cast<int32_t>(channel.chnIndex);
    // a handle that could not be made answers like a device that cannot be reached
    return handle ? JXCGIGetPeopleFlowCounting(handle, &request, result) : ZOZ_ERR_ARGUMENT;
}
} // namespace

int RunPeopleCountingQuery(PeopleCountingJob* job, const PeopleCountingNotify& notify)
{
    int code = 0;
    const auto name = [job](const PeopleCountingChannel& channel) {
        return job->channelNames.value(channel.itemId);
    };
    const auto online = [&](const PeopleCountingChannel& channel) {
        // A device id missing from the map yields a default Device, whose online flag is false, so
        // its channel is reported as offline.
        if (job->devices.value(channel.devId).online)
            return true;
        notify(QStringLiteral("%1").arg(Tr("K10536_DeviceOffline")).arg(name(channel)));
        return false;
    };
    const auto failed = [&](const PeopleCountingChannel& channel, int rc) {
        notify(Tr("K10660_SearchFailed").arg(name(channel)).arg(rc));
    };
    const int periods = job->periodType == PeopleCountingRules::TwoPeriods ? 2 : 1;
    if (job->statistics == PeopleCountingRules::ByCamera) {
        for (const PeopleCountingChannel& channel : job->channels) {
            if (!online(channel))
                continue;
            CgiHandle handle(job->devices.value(channel.devId).cgiUrl);
            int rc = 0;
            // The first failing period ends the loop, so rc still holds that period's code when it
            // is reported below.
            for (int period = 0; period < periods && rc == 0; ++period) {
                PeopleFlowCountingResult result;
                rc = Query(handle.get(), *job, period, channel, &result);
                if (rc == 0)
                    job->results.append(result);
            }
            code = rc;
            if (rc != 0)
                failed(channel, rc);
            else
                job->answered.append(channel);
        }
    } else if (!job->channels.isEmpty()) {
        CgiHandle handle(job->devices.value(job->channels.first().devId).cgiUrl);
        for (const PeopleCountingChannel& channel : job->channels) {
            if (!online(channel))
                continue;
            // a channel counts only when every period answered: the periods compare the same channels
            PeopleFlowCountingResult answers[2];
            int rc = 0;
            for (int period = 0; period < periods && rc == 0; ++period)
                rc = Query(handle.get(), *job, period, channel, &answers[period]);
            code = rc;
            if (rc != 0) {
                failed(channel, rc);
                continue;
            }
            for (int period = 0; period < periods; ++period) {
                // The position in results is the period. With two periods, the first answering
                // channel finds sizes 0 and 1 and appends both; the next one finds size 2 and adds
                // into each.
                if (job->results.size() <= period)
                    job->results.append(answers[period]);
                else
                    PeopleCountingRules::AddInto(&job->results[period], answers[period]);
            }
            job->answered.append(channel);
        }
    }
    job->code = code;
    return code;
}
