/*
 * Sends a people counting query to a device through the handle and turns the answer's bucket nodes
 * into a fixed array of entered and exited counts. Request text is read by field size, so a
 * completely filled field needs no terminating zero. Counts are clamped before they are stored,
 * and nothing is kept between calls.
 */
#include "ZOZizIRI/JXCGIPeopleCounting.h"

#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// A count as the record holds it: what no 32-bit count holds is the largest one, a negative count none.
int32_t Count(const CgiNode& bucket, const QString& name)
{
    // Clamping happens in 64 bits before the cast: 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number, and -5 becomes 0.
    return static_cast<int32_t>(
        std::clamp<qint64>(bucket.Number(name), 0, std::numeric_limits<int32_t>::max()));
}

// A text field of the request: up to its size, or its first zero byte.
template <size_t N> QString FieldText(const char (&field)[N])
{
    const void* zero = std::memchr(field, 0, N);
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - field) : static_cast<int>(N);
    return QString::fromLatin1(field, length);
}
} // namespace

int JXCGIGetPeopleFlowCounting(JXCGIHANDLE handle, const PeopleFlowCountingRequest* request,
                               PeopleFlowCountingResult* result)
{
    if (!handle || !request || !result)
        return ZOZ_ERR_ARGUMENT;
    // Cleared before the exchange, so a failed call leaves count 0 and zeroed buckets.
    std::memset(result, 0, sizeof(*result));
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("type"), FieldText(request->type));
    content.Add(QStringLiteral("channel"), request->channel);
    content.Add(QStringLiteral("time"), FieldText(request->time));
    const QString start = FieldText(request->start);
    if (!start.isEmpty())
        content.Add(QStringLiteral("start"), start);
    CgiAnswer answer;
    const int code = handle->Call(kCgiPeopleCounting, &content, answer);
    if (code != ZOZ_OK)
        return code;
    const std::vector<const CgiNode*> buckets = answer.content.Children(QStringLiteral("bucket"));
    // Buckets past kPeopleFlowMaxBuckets are dropped without an error.
    const int count = std::min<int>(static_cast<int>(buckets.size()), kPeopleFlowMaxBuckets);
    for (int i = 0; i < count; ++i) {
        result->buckets[i].entered = Count(*buckets[i], QStringLiteral("entered"));
        result->buckets[i].exited = Count(*buckets[i], QStringLiteral("exited"));
    }
    result->count = count;
    return ZOZ_OK;
}
