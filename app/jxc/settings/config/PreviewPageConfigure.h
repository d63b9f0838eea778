#pragma once

#include "settings/config/SysConfig.h"

// The frame with the playback page alone (the export and import page stays behind it) and no list: for a
// page that shows only the playback settings beside its video.
class PreviewPageConfigure : public SysConfig
{
    Q_OBJECT
public:
    explicit PreviewPageConfigure(QWidget* parent = nullptr);
};
