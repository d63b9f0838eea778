#include "TempDataDir.h"

#include <QtGlobal>

TempDataDir::TempDataDir()
    : m_previous(qgetenv("VMS_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("VMS_HOME"))
{
    qputenv("VMS_HOME", m_dir.path().toUtf8());
}

TempDataDir::~TempDataDir()
{
    if (m_hadPrevious)
        qputenv("VMS_HOME", m_previous);
    else
        qunsetenv("VMS_HOME");
}
