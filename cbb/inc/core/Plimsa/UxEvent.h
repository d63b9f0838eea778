#pragma once

#include <QEvent>

class IVMSData;

// Event that carries one counted record across threads. The poster adds one reference; the receiver takes
// the record out (SetData(nullptr)) and releases it. A record still held when the event goes (its receiver
// was deleted before it ran) is released here, so nothing leaks.
class UxEvent : public QEvent
{
public:
    // Type 1 is the one in use (it shares the timer event's number).
    static constexpr int kTypeRecord = 1;

    UxEvent(int type, IVMSData* data) : QEvent(static_cast<QEvent::Type>(type)), m_data(data) {}
    ~UxEvent() override;

    IVMSData* GetData() const { return m_data; }
    void SetData(IVMSData* data) { m_data = data; }

private:
    IVMSData* m_data;
};
