#pragma once

#include <QWidget>

class QButtonGroup;

namespace ZODUD {

// The fisheye mode picker: one button per mode a fisheye cell offers, a row per installation (ceiling,
// wall, desk) and a column per display (the plain picture and the dewarped layouts), the current mode
// checked. A pick emits the mode; the picker then asks to be hidden. Format 0 sits in a menu, format 1 is
// a pop-up over the cell.
class FisheyeWnd : public QWidget
{
    Q_OBJECT

public:
    explicit FisheyeWnd(QWidget* parent = nullptr);

    void setWndFormat(int format);
    int wndFormat() const { return m_format; }
    void setFisheyeModeView(uint mode);
    // Mode shown checked, 0 when none.
    uint fisheyeModeView() const;
    // The button of a mode (null for a mode the picker does not offer).
    QWidget* modeButton(uint mode) const;

signals:
    void menuHideSig();
    void fisheyeSetSig(uint mode);

private:
    QButtonGroup* m_modes;
    int m_format = 0;
};

} // namespace ZODUD
