// The store's part in the log: records of what the callers changed, log-ins and log-outs, search and clear.
#include "CLocalServer.h"

#include "LogAudit.h"

#include "Dovrel/IVMSCmdLOG.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSLogCodes.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/JXClock.h"

// Gives an empty name when nobody is logged in or the user's record is gone. The mutex covers only
// the copy of the session ID and is released before the store is searched.
QString CLocalServer::SessionUserName() const
{
    uint32_t session = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        session = m_sessionUser;
    }
    const CRecordStore::Ref user = session ? m_store.Find(VMS_OBJ_USR, session) : CRecordStore::Ref();
    return user ? static_cast<const IVMSDataUSR*>(user.get())->GetName() : QString();
}

// Gives the log record the next free ID and wraps a clone of it as an Add change. With 41 as the
// last ID and 42 already stored it takes 43. The counter moves at once, so several records of one
// batch get different IDs before any of them is stored. A caller whose commit fails has to put
// m_lastIds back.
CLocalServer::Change CLocalServer::NewLogChange(IVMSData* log)
{
    uint32_t& last = m_lastIds[VMS_OBJ_LOG];
    uint32_t id = 0;
    do {
        id = ++last;
    } while (m_store.Find(VMS_OBJ_LOG, id));
    log->SetID(id);
    Change change;
    change.op = Op::Add;
    change.record = CRecordStore::Ref(log->Clone());
    change.body = SealedBody(change.record.get());
    return change;
}

// Appends a log record for each change in the batch for which LogAudit returns one, so that the
// log is committed together with what it describes. All of them share one user name and one time.
void CLocalServer::AddAudit(std::vector<Change>& changes)
{
    const QString user = SessionUserName();
    const int64_t now = JXGetWallMS();
    // Fixed beforehand, or the loop would go on to audit the log records it appends.
    const size_t count = changes.size();
    for (size_t i = 0; i < count; ++i) {
        const int op = changes[i].op == Op::Add      ? LOG_OP_ADD
                       : changes[i].op == Op::Remove ? LOG_OP_DELETE
                                                     : LOG_OP_MODIFY;
        RefPtr<IVMSDataLOG> log = LogAudit::ForChange(op, changes[i].record.get(), user, now);
        if (log)
            changes.push_back(NewLogChange(log.get()));
    }
}

void CLocalServer::WriteSessionLog(bool login, const QString& name)
{
    const int written = RunOnServer([&] {
        // A copy of the counters from before NewLogChange: if the commit fails, an ID that went
        // from 10 to 11 goes back to 10 and is not lost.
        const std::map<uint32_t, uint32_t> lastIds = m_lastIds;
        RefPtr<IVMSDataLOG> log = LogAudit::ForSession(login, name, JXGetWallMS());
        std::vector<Change> changes{NewLogChange(log.get())};
        const int committed = Commit(changes);
        if (committed != JXC_OK)
            m_lastIds = lastIds;
        return committed;
    });
    if (written != JXC_OK)
        qWarning("CLocalServer::WriteSessionLog: not written (%d)", written);
}

// Returns the number of matches, or an error code for a missing list or a command of the wrong
// type. The type check must come before the cast below it.
int CLocalServer::SearchLog(const IVMSData* command, IVMSList* list) const
{
    if (!command || command->GetObjectID() != VMS_OBJ_LOG_CMD || !list)
        return JXC_ERR_INVALID_ARG;
    const IVMSCmdLOG::tag_CMD_ITEM& item = static_cast<const IVMSCmdLOG*>(command)->GetValue();
    int count = 0;
    for (const CRecordStore::Ref& record : m_store.All(VMS_OBJ_LOG)) {
        if (!LogAudit::Matches(*static_cast<const IVMSDataLOG*>(record.get()), item))
            continue;
        AddCopy(list, record);
        ++count;
    }
    return count;
}

// Refuses a logged-in user who lacks UA_LogSearch; otherwise removes the stored log records and
// adds one that names the user, all in a single Commit. With 500 records stored, the batch holds
// 501 changes.
int CLocalServer::ClearLog()
{
    {
        uint32_t session = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            session = m_sessionUser;
        }
        const CRecordStore::Ref user = session ? m_store.Find(VMS_OBJ_USR, session) : CRecordStore::Ref();
        if (user && !static_cast<const IVMSDataUSR*>(user.get())->HaveAuthority(UA_LogSearch))
            return JXC_ERR_ACCESS_DENIED;
    }
    const QString user = SessionUserName();
    return RunOnServer([&] {
        const std::map<uint32_t, uint32_t> lastIds = m_lastIds;
        std::vector<Change> changes;
        for (const CRecordStore::Ref& record : m_store.All(VMS_OBJ_LOG)) {
            Change change;
            change.op = Op::Remove;
            change.record = record;
            changes.push_back(std::move(change));
        }
        // Who cleared the log stays on record.
        RefPtr<IVMSDataLOG> cleared = LogAudit::ForClear(user, JXGetWallMS());
        // The old records are still in the store at this point, so the new one cannot get the ID
        // of a record that the same batch removes.
        changes.push_back(NewLogChange(cleared.get()));
        const int committed = Commit(changes);
        if (committed != JXC_OK)
            m_lastIds = lastIds;
        return committed;
    });
}

// Decides whether the session's user may write an account. A null before means an account is
// added, a null after that it is removed. Without a session the write is allowed; with a session
// whose user record is missing it is refused.
int CLocalServer::CheckAccountWrite(const IVMSData* before, const IVMSData* after) const
{
    uint32_t session = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        session = m_sessionUser;
    }
    if (!session)
        return JXC_OK;
    const CRecordStore::Ref stored = m_store.Find(VMS_OBJ_USR, session);
    const auto* self = static_cast<const IVMSDataUSR*>(stored.get());
    if (!self)
        return JXC_ERR_ACCESS_DENIED;
    const auto* old = static_cast<const IVMSDataUSR*>(before);
    const auto* fresh = static_cast<const IVMSDataUSR*>(after);
    if (old && old->GetID() == session) {
        // One's own record: nothing that decides what one may do.
        if (!fresh)
            return JXC_ERR_ACCESS_DENIED;
        // Type and the three sets of rights must stay equal; a change to other fields of one's own
        // record passes.
        const bool same = fresh->GetType() == old->GetType() &&
                          fresh->GetAuthority() == old->GetAuthority() &&
                          fresh->GetDevAuthority() == old->GetDevAuthority() &&
                          fresh->GetGroupAuthority() == old->GetGroupAuthority();
        return same ? int(JXC_OK) : int(JXC_ERR_ACCESS_DENIED);
    }
    if (!self->HaveAuthority(UA_AccountManager))
        return JXC_ERR_ACCESS_DENIED;
    // The type must be a higher number than one's own both before and after the write. For a user
    // of type 1, changing an account of type 2 passes, but turning it into type 1 is refused, as
    // is touching another account of type 1.
    for (const IVMSDataUSR* target : {old, fresh}) {
        if (target && target->GetType() <= self->GetType())
            return JXC_ERR_ACCESS_DENIED;
    }
    return JXC_OK;
}
