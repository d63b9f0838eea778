#include "smart/SmartDetectTabWidget.h"

#include "shell/controlpanel/PlaceholderNote.h"

SmartDetectTabWidget::SmartDetectTabWidget(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("SmartDetectTabWidget"));
    PlaceholderNote::Install(this, "K3563_IADetect");
}
