/*
 * Runs the body of the picture page: it fills the form's placeholders with the search column, the
 * viewer and the control bar, and moves one result widget between a container over the viewer and
 * a separate window. InitUi must be the first call after construction, since the form's widgets do
 * not exist before it; SetResultWidget then supplies the results and creates container and window.
 * SetResultVisible is the shared path for docking and hiding, and the result slots build on it.
 * Accepted layout choices end in ApplyLayout, which hands m_layout to the viewer and announces it.
 */
#include "playback/classic/picture/UxPagePlayback.h"

#include "playback/classic/panel/PopHideButtons.h"
#include "playback/classic/picture/PictureViewerCtrl.h"
#include "playback/classic/picture/PictureViewerPanel.h"
#include "playback/classic/picture/UxRecordSearch.h"

#include "base/DevicesStatusServices.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/ViewSelectWnd.h"

#include "ui_PagePlayback2.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// Half of kPickerWidth, so that the picker is centred on the point it is opened for.
constexpr int kPickerHalfWidth = 125;
constexpr int kPickerWidth = 250;
constexpr int kPickerHeight = 300;
constexpr int kPickerGap = 3;
constexpr Qt::WindowFlags kPopFlags = Qt::WindowCloseButtonHint | Qt::WindowFlags(0x08000000);
} // namespace

UxPagePlayback::UxPagePlayback(QWidget* parent)
    : QWidget(parent), m_picker(new ViewSelectWnd(this)), m_ui(new Ui::PagePlayback2),
      m_expandIcon(QPixmap(QStringLiteral(":res/default/image/btn_gud_expand.bmp"))),
      m_retractIcon(QPixmap(QStringLiteral(":res/default/image/btn_gud_retract.bmp"))),
      m_editor(new CustomizeGrid(this, QStringLiteral("uxpb_layout_editor")))
{
    m_picker->setObjectName(QStringLiteral("picture_layout_picker"));
    m_picker->SetServer(DevicesStatusServices::Server());
    m_picker->hide();
    connect(m_picker, &ViewSelectWnd::selectView, this, &UxPagePlayback::_on_grid_selected);
    connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this, &UxPagePlayback::_on_customized_grid);
    connect(m_picker, &ViewSelectWnd::editCustomizeGrid, this, &UxPagePlayback::_on_edit_grid);
    m_editor->SetServer(DevicesStatusServices::Server());
    m_editor->hide();
    // Qt looks argument types up by name when it has to queue a signal, so both spellings of the
    // layout type are registered.
    qRegisterMetaType<ZODUD::VideoPanelLayout>("ZODUD::VideoPanelLayout");
    qRegisterMetaType<ZODUD::VideoPanelLayout>("ZODUD::VideoPanelLayout&");
    // The page starts on predefined layout 1; if there is none, m_layout stays
    // default-constructed.
    if (const ZODUD::VideoPanelLayout* one = ZODUD::VideoPanelLayout::GetPredefinedLayout(1))
        m_layout = *one;
}

UxPagePlayback::~UxPagePlayback()
{
    delete m_ui;
}

void UxPagePlayback::InitUi()
{
    // The form's pointers are set by setupUi, so it has to precede every use of a widget in m_ui.
    m_ui->setupUi(this);
    m_ui->wgttoggleres->hide();
    m_search = new UxRecordSearch(m_ui->wgtsearch);
    auto* searchLayout = new QHBoxLayout(m_ui->wgtsearch);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(m_search);
    m_ui->wgtsearch->setContentsMargins(0, 0, 0, 0);
    m_panel = new PictureViewerPanel(m_ui->wgtpanel);
    auto* panelLayout = new QHBoxLayout(m_ui->wgtpanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_panel);
    m_ctrl = new PictureViewerCtrl(this, m_ui->wgtctrl);
    auto* ctrlLayout = new QHBoxLayout(m_ui->wgtctrl);
    ctrlLayout->setContentsMargins(0, 0, 0, 0);
    ctrlLayout->addWidget(m_ctrl);
    m_ui->wgtctrl->setContentsMargins(0, 0, 0, 0);
    SetSearchVisible(true);
    // With no result widget set yet, this call only gives the toggle button its icon.
    SetResultVisible(false);
    connect(m_ui->btntogglesch, &QToolButton::clicked, this, &UxPagePlayback::OnToggleSearch);
    connect(m_ui->btntoggleres, &QToolButton::clicked, this, &UxPagePlayback::OnToggleResult);
    connect(m_panel, &PictureViewerPanel::SignalPanelExitFullScreen, this,
            &UxPagePlayback::OnPanelExitFullscreen);
    // A string-based connection is matched at run time: renaming SigPlay or OnPlay on one side
    // still compiles, but the slot is no longer called.
    connect(m_ctrl, SIGNAL(SigPlay()), this, SLOT(OnPlay()));
}

void UxPagePlayback::SetPanelBases(int width, int height)
{
    m_layout.SetBases(width, height, true);
    // a grid of bases is the standard layout of that many windows, as the layout picker checks it
    m_layout.SetSysLayout(true);
    // Bases of 3 by 3 give ID 9, which OnSelectPanelLayout later passes to the picker to mark the
    // current choice.
    m_layout.SetLayoutId(static_cast<uint32_t>(width * height));
    ApplyLayout();
}

void UxPagePlayback::ApplyLayout()
{
    // Before InitUi there is no viewer, and the layout is then just stored and announced.
    if (m_panel)
        m_panel->SetGridLayout(m_layout, -1, -1);
    emit SigPanelLayoutChanged(m_layout);
}

void UxPagePlayback::SetSearchVisible(bool visible)
{
    m_ui->wgtsearch->setVisible(visible);
    m_ui->btntogglesch->setIcon(visible ? m_retractIcon : m_expandIcon);
}

void UxPagePlayback::OnToggleSearch()
{
    SetSearchVisible(!m_ui->wgtsearch->isVisible());
}

// Takes the widget over: a different earlier one is deleted, while passing the same one again only
// refreshes its width and container. Null hides the toggle strip and keeps the earlier widget.
void UxPagePlayback::SetResultWidget(QWidget* widget, int width)
{
    if (!widget) {
        m_ui->wgttoggleres->hide();
        return;
    }
    if (widget != m_result) {
        delete m_result;
        m_result = widget;
    }
    m_ui->wgttoggleres->show();
    m_resultWidth = width;
    if (width > 0)
        widget->setFixedWidth(width);
    CreateResultContainer(widget);
}

void UxPagePlayback::CreateResultContainer(QWidget* widget)
{
    // Window and container are created once and reused. The window comes first, so wherever
    // m_container is set, m_pop is set too.
    if (!m_pop) {
        m_pop = new ZODUD::FrameLessDialog(this, kPopFlags);
        m_pop->setObjectName(QStringLiteral("picture_result_pop"));
        m_pop->EnableMaskMainWidget(false);
    }
    if (!m_container) {
        m_container = new ZODUD::HelperContainer(m_ui->wgtpanel, widget);
        m_container->setObjectName(QStringLiteral("picture_result_container"));
    }
    m_container->SetMainWidget(widget, true);
    m_container->SetAutoDeleteClient(true);
    m_container->EnableMask(false);
    m_container->Dismiss();
    // Installing the same filter again does not stack it; Qt only moves it to the front.
    m_ui->wgtpanel->installEventFilter(m_container);
    const PopHideButtons buttons = AddPopHideButtons(m_container);
    QPushButton* pop = buttons.pop;
    QPushButton* hide = buttons.hide;
    connect(pop, &QPushButton::clicked, this, &UxPagePlayback::_on_pop_reshelper);
    connect(hide, &QPushButton::clicked, this, &UxPagePlayback::_on_hide_reshelper);
    // Qt calls the slots of one signal in connection order. _on_pop_reshelper docks the widget on
    // its way and so emits SigResultCollaped; SigResultPop must be connected after it to be the
    // last state that listeners hear.
    connect(pop, &QPushButton::clicked, this, &UxPagePlayback::SigResultPop);
    connect(hide, &QPushButton::clicked, this, &UxPagePlayback::SigResultCollaped);
    connect(m_pop, &ZODUD::FramelessForm::SigClosed, this, &UxPagePlayback::SigResultCollaped);
}

bool UxPagePlayback::IsResultPopped() const
{
    return m_pop && m_result && m_pop->isVisible() && m_result->parentWidget() == m_pop;
}

void UxPagePlayback::SetResultVisible(bool visible)
{
    // The icon changes even when there are no results to show. The two icons are used the other
    // way round than for the search column: visible results get the expand picture.
    m_ui->btntoggleres->setIcon(visible ? m_expandIcon : m_retractIcon);
    if (!m_result || !m_container)
        return;
    // The widget may still sit in the pop-out window, so it goes back into the container before
    // either branch.
    m_container->SetMainWidget(m_result, false);
    if (visible) {
        // Popping out sets the widget to kPopWidth, so the docked width has to be restored.
        if (m_resultWidth > 0)
            m_result->setFixedWidth(m_resultWidth);
        m_container->Ajust2Fit(true);
        // Docking ends the popped state as well, so it is announced with the same signal as
        // hiding.
        emit SigResultCollaped();
        if (m_pop && m_pop->isVisible())
            m_pop->hide();
    } else {
        m_container->Dismiss();
    }
}

void UxPagePlayback::ShowResult()
{
    SetResultVisible(true);
}

void UxPagePlayback::OnToggleResult()
{
    if (m_pop)
        m_pop->hide();
    // Without a container, true is passed and only the toggle icon changes.
    SetResultVisible(m_container ? !m_container->IsAnchored() : true);
}

void UxPagePlayback::_on_pop_reshelper()
{
    if (m_container) {
        // Docking first puts the widget into the container, where GetMainWidget finds it below;
        // the container is then dismissed and the widget moves on into the window.
        SetResultVisible(true);
        m_container->Dismiss();
    }
    QWidget* widget = m_container ? m_container->GetMainWidget() : nullptr;
    if (!widget)
        return;
    widget->setFixedWidth(kPopWidth);
    m_pop->setFixedSize(kPopWindowWidth, kPopWindowHeight);
    m_pop->SetMainWidget(widget, false);
    m_pop->show();
}

void UxPagePlayback::_on_hide_reshelper()
{
    if (m_container) {
        // Hiding emits nothing here; SigResultCollaped comes from the button's second connection.
        SetResultVisible(false);
        m_container->Dismiss();
    }
}

// Gets the presses that no child widget accepted; one outside the docked results hides them.
void UxPagePlayback::mousePressEvent(QMouseEvent* event)
{
    if (m_container && m_container->IsAnchored()) {
        // Both sides are compared in global coordinates, since the container is created on
        // wgtpanel and the event belongs to the page.
        const QRect area(m_container->mapToGlobal(QPoint(0, 0)), m_container->size());
        if (!area.contains(event->globalPos()))
            SetResultVisible(false);
    }
    QWidget::mousePressEvent(event);
}

void UxPagePlayback::OnPlay()
{
    if (m_container && m_container->IsAnchored())
        m_container->Dismiss();
}

void UxPagePlayback::OnPanelExitFullscreen()
{
    m_panel->resize(m_ui->wgtpanel->size());
    QLayout* layout = m_ui->wgtpanel->layout();
    if (!layout)
        layout = new QHBoxLayout(m_ui->wgtpanel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the panel to the layout also makes it a child of wgtpanel again, should full screen
    // have taken it out.
    layout->addWidget(m_panel);
}

void UxPagePlayback::_on_grid_selected(uint g)
{
    const ZODUD::VideoPanelLayout* layout = ZODUD::VideoPanelLayout::GetPredefinedLayout(g);
    if (!layout)
        return;
    m_layout = *layout;
    ApplyLayout();
}

// The argument counts from 1 in the list as it is read now: with three stored layouts, 1 to 3 pass
// and 3 reads At(2).
void UxPagePlayback::_on_customized_grid(uint g)
{
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(DevicesStatusServices::Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    if (g < 1 || static_cast<int>(g) > layouts->GetCount())
        return;
    const auto* record = dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(static_cast<int>(g) - 1));
    if (!record)
        return;
    // Filled in a local first, so a record that fails the check leaves the current layout as it
    // was.
    ZODUD::VideoPanelLayout layout;
    layout.CopyFrom(record);
    if (!layout.IsValidLayout())
        return;
    m_layout = layout;
    ApplyLayout();
}

void UxPagePlayback::_on_user_gird_changed(uint g)
{
    _on_customized_grid(g);
}

void UxPagePlayback::_on_edit_grid()
{
    // The flag comes from the latest OnSelectPanelLayout call.
    if (!m_editable)
        return;
    m_editor->RefreshLayoutList();
    m_editor->exec(ZODUD::ShowModalApp);
}

// Works as a toggle: a call while the picker is open closes it, though the editable flag is stored
// even then.
void UxPagePlayback::OnSelectPanelLayout(QPoint pt, int max, bool editable)
{
    m_editable = editable;
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    const QPoint p = mapFromGlobal(pt);
    const int left = p.x() - kPickerHalfWidth;
    const int bottom = p.y() - kPickerGap;
    // The point maps to the middle of the picker's bottom edge, raised by the gap. For a local
    // point of (400, 500) the left edge is 275 and the top 197, and the size of 251 by 301 covers
    // x 275 to 525 and y 197 to 497.
    m_picker->setGeometry(left, bottom - kPickerHeight, kPickerWidth + 1, kPickerHeight + 1);
    m_picker->SetMaxWindowNum(max);
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(DevicesStatusServices::Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    m_picker->ShowCustomizedButtons(layouts->GetCount());
    m_picker->SetCheckedLayout(!m_layout.IsSysLayout(), m_layout.GetLayoutID());
    m_picker->RefreshCustomizedLayouts();
    m_picker->show();
    m_picker->setFocus();
    m_picker->raise();
}
