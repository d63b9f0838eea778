#include "cruise/PageMonitorProject.h"

#include "base/PlaceholderNote.h"

PageMonitorProject::PageMonitorProject(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PageMonitorProject"));
    PlaceholderNote::Install(this, "K0029_MonitorProject");
}
