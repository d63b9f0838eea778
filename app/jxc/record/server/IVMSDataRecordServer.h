#pragma once

#include "Dovrel/IVMSData.h"

#include <QByteArray>

// A record of a record server with a text and a number of its own, kind 0. Kept beside the record-server list
// dialog; nothing in the client makes one yet.
class IVMSDataRecordServer : public IVMSData
{
public:
    IVMSDataRecordServer() : IVMSData(0) {}

    // The record keeps a copy of the text; setting the text it holds changes nothing.
    void SetText(const char* text);
    const char* GetText() const { return m_text.constData(); }
    int GetValue() const { return m_value; }

protected:
    ~IVMSDataRecordServer() override;

private:
    QByteArray m_text;
    int m_value = 0;
};
