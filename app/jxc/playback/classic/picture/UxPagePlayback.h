/*
 * Declares the page body that ties the form, the search column, the viewer, the control bar and
 * the result widget together. The getters for search, viewer and control bar return null until
 * InitUi has run, and those for container and window until SetResultWidget has been given a
 * widget. Other code follows the page through its signals for the applied layout and for results
 * popped out or collapsed.
 */
#pragma once

#include "Plimsa/VideoPanelLayout.h"

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class CustomizeGrid;
class PictureViewerCtrl;
class PictureViewerPanel;
class UxRecordSearch;
class ViewSelectWnd;

namespace ZODUD {
class FrameLessDialog;
class HelperContainer;
} // namespace ZODUD

namespace Ui {
class PagePlayback2;
}

// The body of the picture playback page: the collapsible search column, the picture viewer above its
// control bar, and the search results docked beside the viewer or popped out; it also applies the window
// layout chosen in the layout picker.
class UxPagePlayback : public QWidget
{
    Q_OBJECT

public:
    // Width of the result widget in the pop-out window, which is itself 20 pixels wider.
    static constexpr int kPopWidth = 1000;
    static constexpr int kPopWindowWidth = 1020;
    static constexpr int kPopWindowHeight = 600;

    explicit UxPagePlayback(QWidget* parent = nullptr);
    ~UxPagePlayback() override;

    void InitUi();
    void SetPanelBases(int width, int height);
    UxRecordSearch* GetRecordSearch() const { return m_search; }
    void SetResultWidget(QWidget* widget, int width);
    PictureViewerCtrl* GetViewerCtrl() const { return m_ctrl; }
    PictureViewerPanel* GetViewerPanel() const { return m_panel; }
    void ShowResult();
    void SetSearchVisible(bool visible);
    void SetResultVisible(bool visible);
    const ZODUD::VideoPanelLayout& CurrentLayout() const { return m_layout; }
    Ui::PagePlayback2* Form() const { return m_ui; }
    ViewSelectWnd* Picker() const { return m_picker; }
    ZODUD::HelperContainer* ResultContainer() const { return m_container; }
    ZODUD::FrameLessDialog* PopWindow() const { return m_pop; }
    // The results sit in the shown pop-out window.
    bool IsResultPopped() const;

signals:
    void SigPanelLayoutChanged(ZODUD::VideoPanelLayout lay);
    void SigResultPop();
    // Emitted when the results are docked too, not just when they are hidden or their window is
    // closed.
    void SigResultCollaped();

public slots:
    void OnToggleSearch();
    void OnToggleResult();
    void OnSelectPanelLayout(QPoint pt, int max, bool editable);
    // Lets a signal with just two arguments be connected; editing is then allowed.
    void OnSelectPanelLayout(QPoint pt, int max) { OnSelectPanelLayout(pt, max, true); }

private slots:
    void _on_grid_selected(uint g);
    void _on_customized_grid(uint g);
    void _on_edit_grid();
    void _on_user_gird_changed(uint g);
    void _on_pop_reshelper();
    void _on_hide_reshelper();
    void OnPanelExitFullscreen();
    void OnPlay();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CreateResultContainer(QWidget* widget);
    void ApplyLayout();

    ViewSelectWnd* m_picker;
    PictureViewerCtrl* m_ctrl = nullptr;
    UxRecordSearch* m_search = nullptr;
    Ui::PagePlayback2* m_ui;
    QIcon m_expandIcon;
    QIcon m_retractIcon;
    bool m_editable = true;
    CustomizeGrid* m_editor;
    // Turns null by itself when the widget is destroyed elsewhere, so it is tested before use.
    QPointer<QWidget> m_result;
    // Width while docked; zero or less leaves the widget's own width alone.
    int m_resultWidth = 0;
    ZODUD::VideoPanelLayout m_layout;
    PictureViewerPanel* m_panel = nullptr;
    ZODUD::HelperContainer* m_container = nullptr;
    ZODUD::FrameLessDialog* m_pop = nullptr;
};
