#pragma once

#include "Plimsa/PageBase.h"

// The alarm centre, a container of the real-time event page (108) and the event search (109). Until the
// events area is built it opens as a tab with its title and a note.
class PageEventCenter : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PageEventCenter(int id, QWidget* parent = nullptr);
};
