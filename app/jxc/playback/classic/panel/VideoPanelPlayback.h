#pragma once

#include "Plimsa/VideoDisplayPanel.h"

// The video grid of the classic playback page, with the page's loading picture.
class VideoPanelPlayback : public ZODUD::VideoDisplayPanel
{
    Q_OBJECT

public:
    explicit VideoPanelPlayback(QWidget* parent = nullptr);
    ~VideoPanelPlayback() override;

    const QPixmap& LoadingPicture() const { return m_loading; }

private:
    QPixmap m_loading;
};
