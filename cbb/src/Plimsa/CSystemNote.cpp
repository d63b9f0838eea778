/*
 * Keeps one settings object per process, backed by an INI file in the data folder. instance()
 * builds it on first use under the holder mutex, while reads and writes of values take the
 * object's own mutex. GetValue falls back to a built-in table when neither the file nor the caller
 * supplies a value.
 */
#include "Plimsa/CSystemNote.h"

#include "Plimsa/DAVIrovude.h"

#include <QHash>
#include <QMutexLocker>
#include <QSettings>

namespace {
const char* const kSettingsFile = "/settings.ini";

std::unique_ptr<CSystemNote>& Holder()
{
    static std::unique_ptr<CSystemNote> holder;
    return holder;
}

QMutex& HolderMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

CSystemNote* CSystemNote::instance()
{
    QMutexLocker lock(&HolderMutex());
    auto& holder = Holder();
    if (!holder)
        holder.reset(new CSystemNote());
    return holder.get();
}

// Destroys the object, so pointers taken from instance() earlier must not be used afterwards. The
// next instance() call works out the path and opens the file again.
void CSystemNote::Reset()
{
    QMutexLocker lock(&HolderMutex());
    Holder().reset();
}

CSystemNote::CSystemNote()
    : m_path(DAVIrovude::GetDataFolder() + QLatin1String(kSettingsFile)),
      m_settings(std::make_unique<QSettings>(m_path, QSettings::IniFormat))
{
}

CSystemNote::~CSystemNote() = default;

QVariant CSystemNote::DefaultOf(const QString& key)
{
    static const QHash<QString, QVariant> defaults = {
        {QStringLiteral("PagePreview/SupportWinNum"), QStringLiteral("128")},
        {QStringLiteral("Color/ColorSelectVie"), QStringLiteral("#F0F0F0")},
        {QStringLiteral("skin/res"), QStringLiteral("default")},
        {QStringLiteral("skin/language"), QStringLiteral("English")},
    };
    return defaults.value(key);
}

QVariant CSystemNote::GetValue(const QString& key, const QVariant& defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    // The order is stored value, caller's default, table. With "skin/language" not stored and no
    // default passed, the result is "English"; a key missing from the table too gives an invalid
    // QVariant.
    const QVariant fallback = defaultValue.isValid() ? defaultValue : DefaultOf(key);
    return m_settings->value(key, fallback);
}

void CSystemNote::SetValue(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

void CSystemNote::Remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
}

void CSystemNote::Sync()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
}
