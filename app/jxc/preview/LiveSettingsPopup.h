#pragma once

#include <QObject>

class PagePreview;
class QPoint;
class QPushButton;
class SysConfig;
namespace ZODUD {
class HelperContainer;
}

// The live page's video settings, docked at its right edge as a pop-up with a hide button. A dewarped
// fisheye window keeps its own scale and shows no smart rules. GUI thread only.
class LiveSettingsPopup : public QObject
{
    Q_OBJECT

public:
    explicit LiveSettingsPopup(PagePreview* page);

    SysConfig* Panel() const { return m_config; }
    ZODUD::HelperContainer* Popup() const { return m_popup; }

    // Shows the video settings for the selected window.
    void Show();
    void Dismiss();
    // A press beside an anchored pop-up closes it; its right and bottom edge plus one pixel count as
    // inside.
    void DismissOutside(const QPoint& globalPos);

private:
    PagePreview* m_page;
    SysConfig* m_config;
    ZODUD::HelperContainer* m_popup;
    QPushButton* m_hide;
};
