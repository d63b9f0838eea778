#pragma once

#include "cell/panel/CellRequest.h"

#include <QMenu>

// The context menu of a cell panel. Its entries belong to the menu controllers (VideoMenuCtrl and its
// kinds); the menu carries the panel-wide signals those entries raise and a copy of the panel's request
// function, through which a controller asks about the panel while it prepares the menu.
class CellPanelMenu : public QMenu
{
    Q_OBJECT

public:
    explicit CellPanelMenu(QWidget* parent = nullptr);
    ~CellPanelMenu() override;

    void SetRequestCallback(CellRequestCallback callback) { m_request = std::move(callback); }
    CellRequestCallback GetRequestCallback() const { return m_request; }

signals:
    void sigCloseAllWnd();
    void sigEnlargeWnd();
    void sigFullScreen();

private:
    CellRequestCallback m_request;
};

// The menu of video cell panels: also "snapshot of all windows".
class VideoPanelMenu : public CellPanelMenu
{
    Q_OBJECT

public:
    explicit VideoPanelMenu(QWidget* parent = nullptr) : CellPanelMenu(parent) {}

signals:
    void sigSnapshotAll();
};
