/*
 * Builds a docked helper panel on a page in one call; the side is set before Ajust2Fit, which
 * already uses it to place the panel.
 */
#include "Plimsa/HelperWidget.h"

#include "Plimsa/HelperContainer.h"

namespace ZODUD {
HelperContainer* HelperWidget::RaiseHelper(QWidget* page, QWidget* client, bool autoDelete,
                                           Qt::WindowFlags flags, int orientation, bool show)
{
    auto* container = new HelperContainer(page, client, flags);
    container->SetAutoDeleteClient(autoDelete);
    container->SetOrientation(orientation);
    container->Ajust2Fit(show);
    return container;
}
} // namespace ZODUD
