#include "Plimsa/SystemTrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

SystemTrayIcon::SystemTrayIcon(QWidget* window) : QObject(window)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_tray->setToolTip(tr("K0000_VMSClient"));
    auto* menu = new QMenu(window);
    menu->addAction(tr("K0064_Show"), this, [this]() { emit onTrayIconEvent(TrayActivate); });
    menu->addAction(tr("K0068_Hide"), this, [this]() { emit onTrayIconEvent(TrayHide); });
    menu->addSeparator();
    menu->addAction(tr("K0069_Exit"), this, [this]() { emit onTrayIconEvent(TrayClose); });
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit onTrayIconEvent(TrayActivate);
    });
}

void SystemTrayIcon::ShowIcon(bool show)
{
    if (m_tray)
        m_tray->setVisible(show);
}
