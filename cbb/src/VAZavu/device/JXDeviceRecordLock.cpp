// Record file locks through the device CGI ("record.lock", "record.lock.get").
#include "JXDeviceContext.h"

#include "JXConfig/CJXPlayBackLock.h"
#include "VAZavu/JXDevice.h"
#include "VAZavu/JXDeviceRecordControl.h"
#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/CgiEnvelope.h"

namespace {
constexpr char kCgiRecordLock[] = "record.lock";
constexpr char kCgiRecordLockGet[] = "record.lock.get";
} // namespace

int JXDeviceContext::RecordLockControl(uint32_t code, CJXConfigBase* input, CJXConfigBase* output, int timeoutMs)
{
    // The record comes from output when that is set, otherwise from input, so a query writes its
    // answer into the same object that supplied the file name. A null pointer or another config
    // type leaves the cast null and ends in the argument error.
    auto* request = dynamic_cast<CJXPlayBackLock*>(output ? output : input);
    if (!request || request->GetFileName().isEmpty())
        return VAZAVU_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("name"), QString::fromUtf8(request->GetFileName()));
    CgiAnswer answer;
    if (code == JXDEV_IO_RECORD_LOCK) {
        content.Add(QStringLiteral("lock"), request->GetLock() ? 1 : 0);
        return Call(kCgiRecordLock, &content, answer, timeoutMs);
    }
    const int result = Call(kCgiRecordLockGet, &content, answer, timeoutMs);
    if (result != VAZAVU_OK)
        return result;
    // Reached only after a successful call, so a failed query leaves the record's lock state as
    // the caller had it.
    request->SetLock(answer.content.Number(QStringLiteral("lock")) != 0);
    return VAZAVU_OK;
}
