#pragma once

#include "Plimsa/PageBase.h"

// The playback page. Until the area is built it opens as a tab with its title and a note.
class PagePlaybackNew : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PagePlaybackNew(int id, QWidget* parent = nullptr);

signals:
    // A download request for the download window.
    void signalDownLoadStar(long, uint, const char*, const char*);
};
