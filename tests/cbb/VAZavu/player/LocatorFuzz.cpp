// libFuzzer target for the address and locator parsers: any input must give a code, never a crash, and
// a parsed write locator must never name a path outside its folder.
#include "VAZavu/VAZavuLocator.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    MediaAddress address;
    ParseMediaAddress(text, &address);
    ReplaceStreamNumber(text, 2);
    RedactAddress(QString::fromUtf8(text));
    for (const QByteArray& prefix :
         {QByteArray("filew://local/type=rec&format=mp4&pathname=/base&filename="), QByteArray()}) {
        LocalLocator locator;
        if (ParseLocalLocator(prefix + text, &locator) != 0 || !locator.write)
            continue;
        const QString path = LocalLocatorFilePath(locator);
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(locator.pathname));
        if (!path.isEmpty() && !path.startsWith(folder == QLatin1String("/") ? folder : folder + '/'))
            abort();
    }
    return 0;
}
