#pragma once

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
namespace Ui {
class PagePreview;
}

// The PTZ area under a live page's side tree, as the page's form lays it ("widget_ptz"): the bar with the
// PTZ button ("btn_ptz") and the button that grows the area over the tree ("btn_ptz_up"), then the spacing
// label ("label_spacing"). A PTZ panel, when the page has one, goes between the bar and the label (layout
// position 1).
struct PtzArea
{
    static constexpr int kWidth = 276;
    static constexpr int kButtonHeight = 45;
    static constexpr int kPanelHeight = 199;
    static constexpr int kAreaHeight = 236;
    static constexpr int kPanelPosition = 1;

    QWidget* area = nullptr;
    QVBoxLayout* layout = nullptr;
    QPushButton* ptzButton = nullptr;
    QPushButton* upButton = nullptr;
    QLabel* spacing = nullptr;
};

// The area of a form built from the live page's form.
PtzArea PtzAreaOf(Ui::PagePreview* form);
