#include "face/FaceTabWidget.h"

#include "base/PlaceholderNote.h"

FaceTabWidget::FaceTabWidget(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("FaceTabWidget"));
    PlaceholderNote::Install(this, "K8033_FaceSmart");
}
