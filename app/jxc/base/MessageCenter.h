#pragma once

#include "Plimsa/VMSPermWidget.h"

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>
#include <cstdint>

class IJXCallback;
class IJXRef;
class IVMSList;
class QTimer;
struct JXCServer;

// Receiver of real-time events from the client library's event bus. Hands events to its consumers on the
// GUI thread through OnMessage, one at a time or, in batch mode, as a list (object type 256002) once more
// than 50 have gathered or the batch period has passed. A partial batch is also handed over by a timer
// when a burst stops. Every record or list handed over carries one reference for the receiver.
class MessageCenter : public ZODUD::VMSPermWidget
{
    Q_OBJECT
public:
    static constexpr int kBatchLimit = 50;
    static constexpr int kBatchPeriodMs = 3000;
    static constexpr int kAlarmRight = 4;

    // server: the bus to attach to; the application's server when null. batchPeriodMs: tests shorten it.
    explicit MessageCenter(bool batch, JXCServer* server = nullptr, int batchPeriodMs = kBatchPeriodMs);
    ~MessageCenter() override;

    void Start() { m_active = true; }
    void Stop() { m_active = false; }
    bool IsActive() const { return m_active; }
    bool IsBatch() const { return m_batch; }

    // The bus callback (bus thread).
    long OnServerEvent(uint32_t code, intptr_t reserved, IJXRef* record, IJXRef* object);
    void QueueEvent(IJXRef* record);

signals:
    void OnMessage(void* data);

private:
    // Hands the pending list over when it holds more than the limit or has waited beyond the period.
    void HandOver();
    void OnFlushTimer();

    const bool m_batch;
    const int m_batchPeriodMs;
    JXCServer* m_server = nullptr;
    IJXCallback* m_callback = nullptr;
    QMutex m_mutex;
    IVMSList* m_pending = nullptr;
    QElapsedTimer m_lastHandOver;
    std::atomic<bool> m_active{true};
    QTimer* m_flushTimer = nullptr;
};
