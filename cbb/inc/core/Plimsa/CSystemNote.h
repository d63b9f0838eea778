#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The application settings of the library ("settings.ini" in the data folder), not "custom.ini".
// Keys without a stored value answer their built-in default.
class CSystemNote
{
public:
    static CSystemNote* instance();
    // Drops the singleton so that the next instance() reads the data folder anew (tests, restart).
    static void Reset();

    QVariant GetValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void SetValue(const QString& key, const QVariant& value);
    void Remove(const QString& key);
    void Sync();
    QString FilePath() const { return m_path; }

    // The built-in default of a key, or an invalid variant.
    static QVariant DefaultOf(const QString& key);

private:
    CSystemNote();
    ~CSystemNote();
    friend struct std::default_delete<CSystemNote>;

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    mutable QMutex m_mutex;
};
