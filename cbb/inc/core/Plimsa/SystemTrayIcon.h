#pragma once

#include <QObject>

class QSystemTrayIcon;

// Tray icon of the main window with show, hide and exit entries; without a system tray it does nothing.
class SystemTrayIcon : public QObject
{
    Q_OBJECT
public:
    enum TrayEvent { TrayActivate = 0, TrayHide = 1, TrayClose = 2 };

    explicit SystemTrayIcon(QWidget* window);
    void ShowIcon(bool show);
    bool IsAvailable() const { return m_tray != nullptr; }

signals:
    void onTrayIconEvent(int event);

private:
    QSystemTrayIcon* m_tray = nullptr;
};
