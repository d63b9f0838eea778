#include "playback/classic/panel/VideoPanelPlayback.h"

#include <QPixmap>

VideoPanelPlayback::VideoPanelPlayback(QWidget* parent)
    : ZODUD::VideoDisplayPanel(parent), m_loading(QStringLiteral(":res/default/image/common/loading.png"))
{
}

VideoPanelPlayback::~VideoPanelPlayback() = default;
