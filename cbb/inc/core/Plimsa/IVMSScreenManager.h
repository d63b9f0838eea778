#pragma once

#include <QPointer>
#include <QString>

#include <map>

class QWidget;

// One monitor as the screen manager reports it.
struct VMSScreen {
    int ratioH = 16;
    int ratioV = 9;
    int reserved1 = 0;
    int reserved2 = 0;
    int widthMM = 0;
    int heightMM = 0;
    int orientation = 0; // 1 portrait, else landscape
    int sequence = 0;    // 1-based monitor number
    char reserved[16] = {};
    QString name;
};

// Monitors of the desktop and moving widgets full screen onto them.
class IVMSScreenManager
{
public:
    static IVMSScreenManager* instance();

    // Current monitors by name (walked in key order).
    std::map<QString, VMSScreen> GetScreens() const;
    // The screen record of a name, or null (the record lives until the next GetScreens).
    VMSScreen* GetScreen(const QString& name);
    // Makes each monitor show its number for a few seconds.
    void TestScreens();
    // Called before every full-screen entry: refreshes the monitor list.
    void PrepareFullScreen();
    // Moves widget full screen onto screen (null: the primary one); answers the container to hand back.
    QWidget* FullscreenWidget(QWidget* widget, const VMSScreen* screen);
    void ExitFullscreenWidget(QWidget* widget, QWidget* container);

private:
    std::map<QString, VMSScreen> m_cache;
};
