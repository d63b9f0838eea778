#pragma once

#include "../../window/PanelTestWindow.h"

#include "cell/live/PreviewParam.h"

#include <QString>
#include <QVector>

#include <functional>

class PreviewCellPanel;

// A test window around a live cell panel: layout buttons, buttons that open the stored channels, drop
// and restore the simulated device or open a device whose password changed, and a status line that
// says which stream each cell decodes. Used by the livewindow program and by the tests that drive it.
class LiveWindow : public PanelTestWindow
{
    Q_OBJECT

public:
    struct Sources
    {
        QVector<PreviewParam> channels; // opened from cell 1
        PreviewParam passwordChanged;   // a channel of a device whose password changed
        std::function<void(bool offline)> setOffline;
    };

    explicit LiveWindow(const Sources& sources, QWidget* parent = nullptr);

    PreviewCellPanel* Panel() const { return m_panel; }
    // "layout 16 | selected 1 | maximised 0 | 1:S640x360 2:S640x360 ... | relogin 0"
    QString StatusText() const override;
    // "place <name> <x> <y>" lines: the buttons' and the page cells' centres and the shown password
    // prompts' lock icons, on the screen.
    QString PlacesText() const;
    // The device the last click on a password prompt named (0 none).
    uint LastRelogin() const { return m_relogin; }

private:
    Sources m_sources;
    PreviewCellPanel* m_panel;
    uint m_relogin = 0;
};
