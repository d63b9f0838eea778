#include "settings/PageHelpCenter.h"

#include "shell/controlpanel/PlaceholderNote.h"

PageHelpCenter::PageHelpCenter(QWidget* parent) : ZODUD::PageBase(kPageId, parent)
{
    setObjectName(QStringLiteral("PageHelpCenter"));
    PlaceholderNote::Install(this, "K0067_Help");
}
