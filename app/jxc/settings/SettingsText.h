#pragma once

#include <QCoreApplication>
#include <QString>

// Translation of a key text ("K2350_Save") set by the settings pages' code.
inline QString SettingsText(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
