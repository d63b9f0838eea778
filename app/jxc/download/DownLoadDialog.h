#pragma once

#include "Plimsa/FramelessForm.h"

#include <QHash>
#include <QString>

class QLabel;
class QListWidget;

// The download task window beside the main window's download button: one row per requested download.
class DownLoadDialog : public ZODUD::FramelessForm
{
    Q_OBJECT
public:
    static constexpr int kWholeDone = 100;

    explicit DownLoadDialog(QWidget* parent = nullptr);

    bool IsDownloading() const;
    // Stops the running downloads, clears the list and reports the whole progress as done.
    void StopAllDownloads();
    int GetRowCount() const;
    // The access key a device's downloads use (changed through SignalDeviceKeyChanged).
    bool HasDeviceKey(int deviceId) const { return m_keys.contains(deviceId); }

public slots:
    void slotDownloadStar(long deviceId, uint channel, const char* locator, const char* accessKey);

signals:
    void signal_showwholeprogress(int percent);
    void signal_hideDownLoadDialog();
    void SignalDeviceKeyChanged(int deviceId, QString accessKey);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void OnDeviceKeyChanged(int deviceId, const QString& accessKey);
    void UpdateEmptyText();

    QListWidget* m_list;
    QLabel* m_empty;
    // Kept in memory only, never shown or logged.
    QHash<int, QString> m_keys;
};
