/*
 * Attaches to the server's event bus and passes its records on as a Qt signal, singly or gathered
 * in a list. In batch mode both the bus callback and the flush timer end in HandOver, so the mutex
 * guards the pending list and the clock of the last hand-over. Records are dropped while the
 * receiver is stopped or the user lacks the alarm right.
 */
#include "base/MessageCenter.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/Applicatioin.h"

#include <QMutexLocker>
#include <QTimer>

namespace
{
// The flush timer looks this often for a batch that waits beyond its period.
constexpr int kFlushChecksPerPeriod = 4;
} // namespace

MessageCenter::MessageCenter(bool batch, JXCServer* server, int batchPeriodMs)
    : ZODUD::VMSPermWidget(nullptr), m_batch(batch), m_batchPeriodMs(batchPeriodMs)
{
    hide();
    m_pending = IVMSList::CreateObject();
    m_server = server;
    if (!m_server && ZODUD::Applicatioin::GetApp())
        m_server = ZODUD::Applicatioin::GetApp()->GetServer();
    m_callback = IJXCallback::Create(this, &MessageCenter::OnServerEvent);
    JXCEVTAttach(m_server, m_callback);
    m_lastHandOver.start();
    if (m_batch) {
        m_flushTimer = new QTimer(this);
        // A period of 3000 ms gives a check every 750 ms. The lower bound of 1 keeps very short
        // periods from yielding 0, which would fire on every pass of the event loop.
        m_flushTimer->setInterval(qMax(1, m_batchPeriodMs / kFlushChecksPerPeriod));
        connect(m_flushTimer, &QTimer::timeout, this, &MessageCenter::OnFlushTimer);
        m_flushTimer->start();
    }
}

MessageCenter::~MessageCenter()
{
    // After the detach no callback runs, so the callback object and the list can go.
    JXCEVTDetach(m_server, m_callback);
    m_callback->Release();
    m_pending->Release();
}

long MessageCenter::OnServerEvent(uint32_t, intptr_t, IJXRef* record, IJXRef*)
{
    if (!m_active || !record)
        return 0;
    if (!VerifyUserRolePermission(kAlarmRight))
        return -1;
    if (m_batch) {
        QueueEvent(record);
        return 0;
    }
    auto* data = dynamic_cast<IVMSData*>(record);
    if (!data)
        return 0;
    // This reference belongs to the receiver of the signal, who must release it.
    data->AddRef();
    emit OnMessage(static_cast<void*>(data));
    return 0;
}

void MessageCenter::QueueEvent(IJXRef* record)
{
    auto* data = dynamic_cast<IVMSData*>(record);
    if (!data)
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_pending->Add(data);
    }
    HandOver();
}

void MessageCenter::HandOver()
{
    IVMSList* full = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        const int count = m_pending->GetCount();
        // Both comparisons are strict, so it is the 51st event that makes a batch due.
        const bool due = count > kBatchLimit || m_lastHandOver.elapsed() > m_batchPeriodMs;
        if (count == 0 || !due)
            return;
        // The full list is swapped for a new one under the lock and emitted after it is released,
        // so slots never run with the mutex held.
        full = m_pending;
        m_pending = IVMSList::CreateObject();
        m_lastHandOver.restart();
    }
    emit OnMessage(static_cast<void*>(static_cast<IVMSData*>(full)));
}

void MessageCenter::OnFlushTimer()
{
    if (!m_active)
        return;
    HandOver();
}
