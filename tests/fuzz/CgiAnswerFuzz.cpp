// Feeds arbitrary bytes to the CGI answer and request parsers: they must answer, never crash or hang.
#include "ZOZizIRI/CgiEnvelope.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CgiAnswer answer;
    const int result = ParseCgiAnswer(input, answer);
    if (result != ZOZ_OK && result != ZOZ_ERR_BAD_ANSWER)
        std::abort();
    if (result == ZOZ_OK) {
        // What parses must survive being written and parsed again.
        CgiAnswer again;
        if (ParseCgiAnswer(BuildCgiAnswer(answer.result, answer.message, answer.command, &answer.content),
                           again) != ZOZ_OK)
            std::abort();
    }
    CgiRequest request;
    ParseCgiRequest(input, request);
    return 0;
}
