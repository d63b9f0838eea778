#pragma once

#include <QString>
#include <QWidget>

// Saves the widget as "<name>.png" into $VMS_SCREENSHOT_DIR when that is set (demo runs under Xvfb).
inline void SaveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!dir.isEmpty() && widget)
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
