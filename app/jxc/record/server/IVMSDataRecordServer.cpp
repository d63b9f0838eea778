/*
 * Keeps the record's own copy of its text, taking null as empty.
 */
#include "record/server/IVMSDataRecordServer.h"

IVMSDataRecordServer::~IVMSDataRecordServer() = default;

void IVMSDataRecordServer::SetText(const char* text)
{
    const QByteArray copy(text ? text : "");
    if (copy == m_text)
        return;
    m_text = copy;
}
