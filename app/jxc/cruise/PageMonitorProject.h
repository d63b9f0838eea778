#pragma once

#include "Plimsa/PageBase.h"

// The monitor-project page: cruise tasks and plans. Until the area is built it opens as a tab with its title
// and a note.
class PageMonitorProject : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PageMonitorProject(int id, QWidget* parent = nullptr);
};
