/*
 * Runs the life of a smart stream and forwards talk calls to the library. A stream is created,
 * given its observer, started, and later stopped and deleted through the same handle.
 */
#include "cell/media/SmartTalkWrappers.h"

#include "cell/video/CellResult.h"

#include "VAZavu/JXTalk.h"

int StartSmartStream(VAZAVUSMART* stream, const SmartStreamRequest& request)
{
    if (!stream || request.url.isEmpty())
        return CELL_ERR_ARGUMENT;
    *stream =
        VAZavuSmartCreate(request.url.constData(), request.user.constData(), request.password.constData(), 1);
    if (!*stream)
        return CELL_ERR_SMART;
    // Attached before the start, so the observer is there for the first data.
    SmartStreamAttach(*stream, request.observer, request.observerFunction);
    const int rc = VAZavuSmartStart(*stream);
    // StopSmartStream also nulls the handle, so the caller holds none after a failed start.
    if (rc != 0)
        StopSmartStream(stream);
    return rc;
}

int SmartStreamAttach(VAZAVUSMART stream, IJXCallback* observer, JXStreamFunc function)
{
    return VAZavuSmartAttach(stream, observer, function);
}

int SmartStreamDetach(VAZAVUSMART stream, IJXCallback* observer, JXStreamFunc function)
{
    return VAZavuSmartDetach(stream, observer, function);
}

int StopSmartStream(VAZAVUSMART* stream)
{
    // The stream is stopped before it is deleted; with the handle nulled, a second call does
    // nothing.
    if (stream && *stream) {
        VAZavuSmartStop(*stream, 0, 0, 0);
        VAZavuSmartDelete(*stream);
        *stream = nullptr;
    }
    return CELL_OK;
}

int TalkStart(const QByteArray& address, const char* key1, const char* key2, const char* key3)
{
    return JXTalkStart(address.constData(), key1, key2, key3);
}

int TalkStop(const QByteArray& address)
{
    return JXTalkStop(address.constData());
}
