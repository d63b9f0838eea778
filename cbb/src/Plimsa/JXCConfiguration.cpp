/*
 * Keeps the options in blocks backed by one JSON file, with a section for each block. Reload fills
 * the blocks from the file, SaveBlock replaces one section in it, and Raise tells the attached
 * listeners what happened. A single instance lives from the first GetJXCConfig until Teardown, and
 * separate mutexes cover the instance, the file and the listener list.
 */
#include "Plimsa/JXCConfiguration.h"

#include "Plimsa/DAVIrovude.h"
#include "PlimsaLog.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace {
const char* const kOptionsFile = "/options.json";

std::unique_ptr<JXCConfiguration>& Holder()
{
    static std::unique_ptr<JXCConfiguration> holder;
    return holder;
}

QMutex& HolderMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

// The first load runs under the lock, so other threads get the instance only when it is filled.
// The mutex is not recursive: nothing that load runs may call this function again. The pointer is
// invalid after Teardown.
JXCConfiguration* JXCConfiguration::GetJXCConfig()
{
    QMutexLocker lock(&HolderMutex());
    auto& holder = Holder();
    if (!holder) {
        holder.reset(new JXCConfiguration());
        holder->Reload();
    }
    return holder.get();
}

IJXSignal& ConfigChangedSignal()
{
    static IJXSignal signal(0);
    return signal;
}

namespace {
// Made during static initialisation, before main, as the other signals of the start are.
[[maybe_unused]] IJXSignal& g_configChangedAtStart = ConfigChangedSignal();
} // namespace

void JXCConfiguration::Teardown()
{
    QMutexLocker lock(&HolderMutex());
    Holder().reset();
}

JXCConfiguration::JXCConfiguration() : m_path(DAVIrovude::GetDataFolder() + QLatin1String(kOptionsFile))
{
    m_common.lastRun = &m_lastRun;
}

JXCConfiguration::~JXCConfiguration()
{
    // Gives back the references that Attach took.
    for (IJXCallback* listener : m_listeners)
        listener->Release();
}

// Reload and SaveAll work from this list, so a new block has to be entered here to be read and
// saved with the others.
std::vector<JXC::OptionBlock*> JXCConfiguration::Blocks()
{
    return {&m_common, &m_file, &m_playback, &m_video, &m_toolbar, &m_alarm, &m_email, &m_popup};
}

// A file that does not exist is a normal start and gives an empty object. One that cannot be
// opened or parsed, or whose top level is not an object, sets malformed as well.
QJsonObject JXCConfiguration::ReadDocument(bool* malformed) const
{
    *malformed = false;
    QFile file(m_path);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        *malformed = true;
        return QJsonObject();
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *malformed = true;
        return QJsonObject();
    }
    return document.object();
}

int JXCConfiguration::WriteDocument(const QJsonObject& root) const
{
    // QSaveFile writes to a temporary file that takes the old one's place only in commit, so a
    // failed write leaves the former options as they were.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(QJsonDocument(root).toJson());
    // The e-mail password is stored protected, but the file still stays private to the user.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit() ? 0 : -1;
}

int JXCConfiguration::Reload()
{
    bool malformed = false;
    QJsonObject root;
    {
        // The lock covers the reading alone and is gone before Raise, so a listener may save a
        // block from its callback.
        QMutexLocker lock(&m_fileMutex);
        root = ReadDocument(&malformed);
    }
    if (malformed)
        PlimsaLog::Warn("JXCConfiguration::Reload",
                        QStringLiteral("malformed option file %1, using defaults").arg(m_path));
    for (JXC::OptionBlock* block : Blocks()) {
        // Reset comes before the exchange, as a section absent from the file arrives there as an
        // empty object.
        block->reset(true);
        QJsonObject node = root.value(block->SectionName()).toObject();
        block->Exchange(node, false);
    }
    Raise(kCodeReloaded);
    return malformed ? -1 : 0;
}

int JXCConfiguration::SaveBlock(const JXC::OptionBlock& block)
{
    QMutexLocker lock(&m_fileMutex);
    bool malformed = false;
    // The document is read again from disk so that the other sections found there are written back
    // along with the new one.
    QJsonObject root = ReadDocument(&malformed);
    QJsonObject node;
    // Exchange writes only; the block itself stays as it is.
    const_cast<JXC::OptionBlock&>(block).Exchange(node, true);
    root[block.SectionName()] = node;
    const int result = WriteDocument(root);
    if (result != 0)
        PlimsaLog::Warn("JXCConfiguration::SaveBlock", QStringLiteral("cannot write %1").arg(m_path));
    return result;
}

// Goes on after a failure so that the remaining blocks still get their chance; -1 means at least
// one was not written.
int JXCConfiguration::SaveAll()
{
    int result = 0;
    for (JXC::OptionBlock* block : Blocks()) {
        if (SaveBlock(*block) != 0)
            result = -1;
    }
    return result;
}

// Takes one reference for each listener. One already in the list is neither added nor counted
// again, so a single Detach undoes repeated calls.
void JXCConfiguration::Attach(IJXCallback* listener)
{
    if (!listener)
        return;
    QMutexLocker lock(&m_listenerMutex);
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return;
    listener->AddRef();
    m_listeners.push_back(listener);
}

void JXCConfiguration::Detach(IJXCallback* listener)
{
    QMutexLocker lock(&m_listenerMutex);
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return;
    m_listeners.erase(it);
    listener->Release();
}

void JXCConfiguration::OnSwitchConfig(int row)
{
    // The low eight bits carry the row: 5 is sent as 5, while 258 would arrive as 2.
    Raise(kCodeShowRow | (static_cast<uint32_t>(row) & 0xFF));
}

// Calls the listeners from a copy and without the lock held, so a callback may itself attach or
// detach. The extra reference keeps each one alive until its turn is over.
void JXCConfiguration::Raise(uint32_t code)
{
    std::vector<IJXCallback*> listeners;
    {
        QMutexLocker lock(&m_listenerMutex);
        listeners = m_listeners;
        for (IJXCallback* listener : listeners)
            listener->AddRef();
    }
    for (IJXCallback* listener : listeners) {
        // one called before may have taken it back (its owner gone meanwhile)
        bool attached = false;
        {
            QMutexLocker lock(&m_listenerMutex);
            attached = std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
        }
        if (attached)
            listener->OnSignal(code, 0, nullptr, nullptr);
        // Matches the AddRef made for the copy, so it is due for skipped listeners too.
        listener->Release();
    }
}
