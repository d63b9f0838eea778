/*
 * Gives callers a device as a handle: pointers are checked here and the work is passed to the
 * JXDeviceContext behind it. Opening creates the context and logs in, and a failure deletes it
 * again, so the caller gets a handle only after a successful log-in. Closing destroys the context,
 * and neither the handle nor texts got from it may be used afterwards.
 */
#include "VAZavu/JXDevice.h"

#include "JXDeviceContext.h"

#include "VAZavu/VAZavuError.h"

int JXDeviceOpen(JXDEVICE* handle, const char* url, const char* accessKey, const char* accessKey2)
{
    Q_UNUSED(accessKey2)
    if (!handle)
        return VAZAVU_ERR_ARGUMENT;
    *handle = nullptr;
    if (!url || !*url)
        return VAZAVU_ERR_ARGUMENT;
    auto* context = new JXDeviceContext();
    const int result = context->Open(QByteArray(url), accessKey);
    if (result != VAZAVU_OK) {
        delete context;
        return result;
    }
    *handle = context;
    return VAZAVU_OK;
}

void JXDeviceClose(JXDEVICE handle)
{
    // Deleting a null handle does nothing; otherwise the destructor first stops a running upgrade.
    delete handle;
}

int JXDeviceIoControl(JXDEVICE handle, uint32_t code, CJXConfigBase* input, CJXConfigBase* output,
                      int timeoutMs)
{
    if (!handle)
        return VAZAVU_ERR_NOT_OPEN;
    return handle->IoControl(code, input, output, timeoutMs);
}

int JXDevicePTZControl(JXDEVICE handle, int command, int channel, int64_t param1, int64_t param2,
                       int64_t param3, int stop)
{
    if (!handle)
        return VAZAVU_ERR_NOT_OPEN;
    return handle->PtzControl(command, channel, param1, param2, param3, stop != 0);
}

int JXDeviceAttachStatus(JXDEVICE handle, void* object, JXDeviceStatusCallback callback)
{
    if (!handle)
        return VAZAVU_ERR_NOT_OPEN;
    if (!callback)
        return VAZAVU_ERR_ARGUMENT;
    handle->AttachStatus(object, callback);
    return VAZAVU_OK;
}

int JXDeviceDetachStatus(JXDEVICE handle, void* object, JXDeviceStatusCallback callback)
{
    if (!handle)
        return VAZAVU_ERR_NOT_OPEN;
    return handle->DetachStatus(object, callback) ? VAZAVU_OK : VAZAVU_ERR_ARGUMENT;
}

const char* JXDeviceGetLastError(JXDEVICE handle)
{
    // The text belongs to the context and lasts only until lastError changes, so a caller that
    // wants to keep it must copy it.
    return handle ? handle->lastError.constData() : "";
}

const char* JXDeviceGetInfo(JXDEVICE handle, const char* field)
{
    if (!handle || !field)
        return "";
    const auto found = handle->info.constFind(QByteArray(field));
    return found == handle->info.constEnd() ? "" : found->constData();
}
