#pragma once

#include "Plimsa/VideoDisplayPanel.h"

#include <QPixmap>

namespace ZODUD {
// A video panel that shows an animation picture over its windows while they wait (for a search, for their
// first picture); the panel's owner says which windows wait.
class VideoDisplayPanel2 : public VideoDisplayPanel
{
public:
    explicit VideoDisplayPanel2(QWidget* parent = nullptr) : VideoDisplayPanel(parent) {}

    // The picture shown over a waiting window.
    void SetGridAnimationPix(const QPixmap& picture) { m_animationPix = picture; }
    const QPixmap& GridAnimationPix() const { return m_animationPix; }

private:
    QPixmap m_animationPix;
};
} // namespace ZODUD
