/*
 * Copies text up to its first zero byte or to length, whichever comes first; a negative length
 * means zero-terminated, and null text clears the target.
 */
#include "JXConfig/CJXNetAdapterCfg.h"

#include <cstring>

void CJXNetAdapterCfg::Assign(std::string& target, const char* text, int length)
{
    if (!text) {
        target.clear();
        return;
    }
    const size_t limit = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const void* zero = std::memchr(text, 0, limit);
    const size_t size = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : limit;
    target.assign(text, size);
}
