#pragma once

#include "PanelTestWindow.h"

#include <QString>

#include <functional>

class QPushButton;
class SampleLivePanel;

// A test window around a panel of sample live cells: layout buttons, paging buttons and a status line
// that says which page shows and which cells play.
class CellWindow : public PanelTestWindow
{
    Q_OBJECT

public:
    using UrlOf = std::function<QString(int channel)>;

    CellWindow(int channels, UrlOf urlOf, QWidget* parent = nullptr);

    SampleLivePanel* Panel() const { return m_panel; }
    QPushButton* LayoutButton(int id) const;
    QPushButton* PrevButton() const { return m_prev; }
    QPushButton* NextButton() const { return m_next; }
    // "page 2/4 | layout 4 | selected 5 | playing 5 6 7 8"
    QString StatusText() const override;
    // Where the controls and the page's cells are painted, one "place <name> <x> <y>" line each (their
    // centres on the screen), for driving the window with X input.
    QString PlacesText() const;

private:
    void ApplyLayout(int id);

    int m_channels;
    SampleLivePanel* m_panel;
    QPushButton* m_prev;
    QPushButton* m_next;
};
