/*
 * Wraps a SmartStream in a handle for callers of the plain function interface. Create only checks
 * the address and builds the stream; nothing connects until Start, so observers can be attached
 * first. The calls on a handle answer null with VAZAVU_ERR_ARGUMENT.
 */
#include "VAZavu/VAZavuSmart.h"

#include "SmartStream.h"

#include "VAZavu/VAZavuError.h"

#include <memory>

struct VAZavuSmartHandle
{
    std::unique_ptr<SmartStream> stream;
};

VAZAVUSMART VAZavuSmartCreate(const char* url, const char* user, const char* password, int /*reserved*/)
{
    if (!url)
        return nullptr;
    MediaAddress address;
    if (ParseMediaAddress(QByteArray(url), &address) != 0 || address.scheme != QLatin1String("tovi") ||
        address.mode != QLatin1String("smart"))
        return nullptr;
    // Credentials beside the address win over any inside it.
    if (user)
        address.user = QString::fromUtf8(user);
    // User and password are replaced independently: only null keeps the value from the address.
    if (password)
        address.password = QString::fromUtf8(password);
    auto* handle = new VAZavuSmartHandle;
    handle->stream = std::make_unique<SmartStream>(address);
    return handle;
}

int VAZavuSmartAttach(VAZAVUSMART smart, IJXCallback* observer, JXStreamFunc function)
{
    return smart ? smart->stream->Observers().Attach(observer, function) : VAZAVU_ERR_ARGUMENT;
}

int VAZavuSmartDetach(VAZAVUSMART smart, IJXCallback* observer, JXStreamFunc function)
{
    return smart ? smart->stream->Observers().Detach(observer, function) : VAZAVU_ERR_ARGUMENT;
}

int VAZavuSmartStart(VAZAVUSMART smart)
{
    return smart ? smart->stream->Start() : VAZAVU_ERR_ARGUMENT;
}

int VAZavuSmartStop(VAZAVUSMART smart, int, int, int)
{
    return smart ? smart->stream->Stop() : VAZAVU_ERR_ARGUMENT;
}

int VAZavuSmartDelete(VAZAVUSMART smart)
{
    if (!smart)
        return VAZAVU_ERR_ARGUMENT;
    // The stream's destructor stops and joins the reader, so this blocks until that thread has
    // ended. The handle must not be used afterwards.
    delete smart;
    return VAZAVU_OK;
}
