#include "eventcenter/PageEventCenter.h"

#include "shell/controlpanel/PlaceholderNote.h"

PageEventCenter::PageEventCenter(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PageEventCenter"));
    PlaceholderNote::Install(this, "K0043_AlarmCenter");
}
