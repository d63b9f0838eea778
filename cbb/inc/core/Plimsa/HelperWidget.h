#pragma once

#include <QWidget>

namespace ZODUD {
class HelperContainer;

// Raises client in a helper panel docked to page.
class HelperWidget
{
public:
    // autoDelete: the container deletes the client; orientation: HelperContainer::Orientation; show: at once.
    static HelperContainer* RaiseHelper(QWidget* page, QWidget* client, bool autoDelete,
                                        Qt::WindowFlags flags, int orientation, bool show);
};
} // namespace ZODUD
