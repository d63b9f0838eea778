#pragma once

#include <QCoreApplication>
#include <QString>

// Translation of a key text ("K0085_ConfirmExit") through the installed translator.
inline QString ShellText(const char* key)
{
    return QCoreApplication::translate("Shell", key);
}
