/*
 * Writes filtered log lines to vms.log in the data folder. A message passes the mask and level
 * test, is formatted and has its secrets masked, and is then appended under the log's mutex, which
 * also guards the open file and its path.
 */
#include "Dovrel/VMSDBG.h"

#include "Dovrel/VMSUrlText.h"
#include "JXBase/CJXMutex.h"
#include "JXBase/JXPrivateFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
// The low 15 bits are set, so a message whose mask has only higher bits is dropped by default.
constexpr uint32_t kDefaultMask = 0x7FFF;
constexpr int kDefaultLevel = 7;
const char* const kLogName = "vms.log";

std::atomic<uint32_t> g_mask{kDefaultMask};
std::atomic<int> g_level{kDefaultLevel};

struct LogFile
{
    CJXMutex mutex;
    QFile file;
    QByteArray path;
};

LogFile& Log()
{
    static LogFile* log = new LogFile(); // outlives every static destructor that might still log
    return *log;
}

QString DataFolder()
{
    const QByteArray home = qgetenv("VMS_HOME");
    if (!home.isEmpty())
        return QString::fromLocal8Bit(home);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Opens the file of the current data folder; a test may point VMS_HOME elsewhere between calls.
bool EnsureOpen(LogFile& log)
{
    const QString folder = DataFolder();
    const QByteArray path = QDir(folder).filePath(QString::fromLatin1(kLogName)).toLocal8Bit();
    if (log.file.isOpen() && log.path == path)
        return true;
    // Reached on first use and when the folder has changed, so a file that is still open elsewhere
    // is closed first.
    log.file.close();
    JXMakePrivateFolder(folder);
    // Made owner-only before the first line: the log names devices, addresses and accounts.
    const QString name = QString::fromLocal8Bit(path);
    if (!JXCreatePrivateFile(name))
        return false;
    log.file.setFileName(name);
    log.path = path;
    return log.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}
} // namespace

void VMSDBG_SetLevelMask(uint32_t mask, int level)
{
    g_mask = mask;
    g_level = level;
}

void VMSDBG_Printf_f(uint32_t mask, int level, const char* function, const char* fmt, ...)
{
    // One shared mask bit is enough to pass. With the default level 7, a message of level 7 is
    // written and one of level 8 is dropped.
    if ((mask & g_mask.load()) == 0 || level > g_level.load() || !fmt)
        return;

    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The measuring call uses up its argument list, so it gets a copy and args stays fresh for the
    // real formatting.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // One extra byte holds the terminator: "abc" measures 3 and needs 4. A formatting error gives
    // a negative length and ends as an empty text.
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0)
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    va_end(args);

    QString text = VMSUrlText::MaskSecrets(QString::fromUtf8(buffer.data()));
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // Function and text go into one arg call, so a "%4" inside the function name is not taken for
    // a placeholder.
    const QString line =
        QStringLiteral("%1 [%2] %3: %4\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
            .arg(level)
            .arg(QString::fromUtf8(function ? function : ""), text);

    LogFile& log = Log();
    CJXGuard guard(log.mutex);
    if (!EnsureOpen(log))
        return;
    log.file.write(line.toUtf8());
    // Flushed per line, so that lines already logged are not lost in the buffer if the process
    // crashes.
    log.file.flush();
}

QString VMSDBG_LogPath()
{
    LogFile& log = Log();
    CJXGuard guard(log.mutex);
    EnsureOpen(log);
    return QString::fromLocal8Bit(log.path);
}
