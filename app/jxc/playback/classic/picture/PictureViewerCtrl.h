#pragma once

#include "Plimsa/VMSPermWidget.h"

class UxPagePlayback;

namespace Ui {
class picviewerctrl;
}

// A bar of play controls that offers play (bit value 1) or pause (bit value 2).
class PbControlPanel : public ZODUD::VMSPermWidget
{
    Q_OBJECT

public:
    enum StateBit { kOffersPlay = 1, kOffersPause = 2 };

    PbControlPanel(UxPagePlayback* owner, QWidget* parent);
    virtual void SetControlState(int bits, bool on);
    int ControlState() const { return m_stateBits; }

signals:
    void SigClearScreen();
    void SigNext();
    void SigPrevious();
    void SigFullScreen();
    void SigSettings();
    void SigGrid();
    void SigPlay();
    void SigPause();
    void SigDownList();

protected:
    UxPagePlayback* m_owner;
    int m_stateBits = 0;
};

// The bar under the picture viewer: clear, previous, play or pause, next; layout, result list, full
// screen and settings on the right.
class PictureViewerCtrl : public PbControlPanel
{
    Q_OBJECT

public:
    static constexpr int kHeight = 64;
    static constexpr int kMaxLayoutWindows = 128;

    PictureViewerCtrl(UxPagePlayback* owner, QWidget* parent);
    ~PictureViewerCtrl() override;

    void SetControlState(int bits, bool on) override;
    Ui::picviewerctrl* Form() const { return m_ui; }

private slots:
    void OnSelectGridLayout();
    void OnPlay();
    void OnPause();
    void OnDownList();

private:
    Ui::picviewerctrl* m_ui;
};
