/*
 * Builds log records about changes, sessions and clearing, and tests stored ones against a search
 * command. The three builders all go through NewRecord, which fills the common fields and packs
 * the time; ForChange then adds what identifies the changed object. Matches goes the other way: it
 * unpacks the time and compares it with the command's range. PackTime and UnpackTime must stay
 * inverses, or searches would miss records written here.
 */
#include "LogAudit.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSLogCodes.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXTime.h"

namespace LogAudit {
namespace {
constexpr int64_t kMsPerSecond = 1000;

RefPtr<IVMSDataLOG> NewRecord(int32_t logClass, int module, int operation, const QString& user, int64_t nowMs)
{
    RefPtr<IVMSDataLOG> log(IVMSDataLOG::CreateObject());
    log->GetValue().time = PackTime(nowMs);
    log->SetClass(logClass);
    log->SetModule(module);
    log->SetOperation(operation);
    log->SetUser(user);
    return log;
}
} // namespace

uint32_t PackTime(int64_t utcMs)
{
    // The date is built in UTC because UnpackTime counts the fields without a zone; a local time
    // here would shift every record by the zone's offset.
    return CJXTime::FromQDateTime(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC)).GetRADEVI();
}

int64_t UnpackTime(uint32_t packed)
{
    // The fields are UTC already: counted without a time zone.
    return CJXTime(packed).GetTicks();
}

RefPtr<IVMSDataLOG> ForChange(int operation, const IVMSData* record, const QString& user, int64_t nowMs)
{
    if (!record)
        return RefPtr<IVMSDataLOG>();
    RefPtr<IVMSDataLOG> log;
    // The object ID decides which static_cast is valid, so a new kind needs its own case; other
    // kinds leave log null.
    switch (record->GetObjectID()) {
    case VMS_OBJ_DEV: {
        const auto* device = static_cast<const IVMSDataDEV*>(record);
        log = NewRecord(IVMSDataLOG::LOG_OPERATION, LOG_MODULE_DEVICE, operation, user, nowMs);
        log->GetValue().devType = device->GetType();
        log->SetDevName(device->GetName());
        break;
    }
    case VMS_OBJ_USR:
        log = NewRecord(IVMSDataLOG::LOG_OPERATION, LOG_MODULE_ACCOUNT, operation, user, nowMs);
        log->SetObjName(static_cast<const IVMSDataUSR*>(record)->GetName());
        break;
    case VMS_OBJ_GRP:
        log = NewRecord(IVMSDataLOG::LOG_OPERATION, LOG_MODULE_GROUP, operation, user, nowMs);
        log->SetGroupName(static_cast<const IVMSDataGRP*>(record)->GetName());
        break;
    default:
        break;
    }
    return log;
}

RefPtr<IVMSDataLOG> ForSession(bool login, const QString& user, int64_t nowMs)
{
    return NewRecord(IVMSDataLOG::LOG_SYSTEM, LOG_MODULE_SESSION, login ? LOG_OP_LOGIN : LOG_OP_LOGOUT, user,
                     nowMs);
}

RefPtr<IVMSDataLOG> ForClear(const QString& user, int64_t nowMs)
{
    return NewRecord(IVMSDataLOG::LOG_OPERATION, LOG_MODULE_LOG, LOG_OP_CLEAR, user, nowMs);
}

bool Matches(const IVMSDataLOG& log, const IVMSCmdLOG::tag_CMD_ITEM& command)
{
    const int32_t logClass = log.GetValue().logClass;
    // The range test comes before the shift, since shifting by a negative count or by 32 and more
    // is undefined. Class 2, for example, needs bit 4 of the mask.
    if (logClass < 0 || logClass > 31 || !(command.classMask & (1u << logClass)))
        return false;
    const int64_t at = UnpackTime(log.GetValue().time);
    // The packed time holds whole seconds: compare the range to the second.
    const auto second = [](int64_t ms) { return ms >= 0 ? ms / kMsPerSecond : (ms - 999) / kMsPerSecond; };
    // Rounding goes down for negative times too: -1 ms gives second -1, not 0. A record at second
    // 10 matches a range starting at 10400 ms, as both fall in second 10.
    return second(at) >= second(command.start.GetTicks()) && second(at) <= second(command.end.GetTicks());
}
} // namespace LogAudit
