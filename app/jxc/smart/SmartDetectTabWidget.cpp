#include "smart/SmartDetectTabWidget.h"

#include "base/PlaceholderNote.h"

SmartDetectTabWidget::SmartDetectTabWidget(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("SmartDetectTabWidget"));
    PlaceholderNote::Install(this, "K3563_IADetect");
}
