/*
 * Drives the real client's video wall page by mouse and keyboard, one waiting step after another,
 * and logs what the page shows. The entry function creates one flow object, whose constructor
 * reads the decoder's port and password and then starts one of two step lists. The longer list
 * adds a decoder, builds a 2 by 2 wall from its outputs, makes, renames and removes a second wall,
 * then binds cameras to panes and works their menus and splits. The shorter one opens the page and
 * waits for the wall that the longer one left behind. A step pairs a condition with an action: the
 * condition has to see the result of the action before it, so the order of the steps matters. The
 * small getters read the live widgets afresh at each call and hold nothing between steps.
 */
#include "VideoWallFlow.h"

#include "DeviceAddSteps.h"
#include "ProgramFlow.h"
#include "StagedFlow.h"

#include "support/WidgetClicks.h"
#include "support/WindowDrag.h"

#include "device/adding/AddDeviceDialog.h"
#include "device/page/DevManagerForm.h"
#include "device/page/DeviceDataModel.h"
#include "group/JXCGroupTreeView.h"
#include "shell/VMSMainWindow.h"
#include "ui_PageAddVideoWall.h"
#include "ui_PageVideoWall.h"
#include "ui_WallListItem.h"
#include "videowall/DecoderRules.h"
#include "videowall/DecoderView.h"
#include "videowall/PageAddVideoWall.h"
#include "videowall/PageVideoWall.h"
#include "videowall/VideoWall.h"
#include "videowall/WallFile.h"
#include "videowall/WallListItem.h"
#include "videowall/WallListView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/VMSTreeModel.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 60000;
// One number for four things that have to agree: the decoder's outputs, the cells of the 2 by 2
// wall, the cameras in the default group and the wall windows that get one camera each. Changing
// it also means changing the typed wall size and the test's set-up.
constexpr int kCells = 4;
// Typed into the add dialog and later searched for by DecoderRow(), so no other device in the list
// may carry this name.
const QString kDecoderName = QStringLiteral("Wall decoder");
const QString kSecondWallName = QStringLiteral("Lobby wall");
// Has to differ from the second wall's first name, because the "renamed" step knows the change
// only by the text of the button.
const QString kRenamedWall = QStringLiteral("Lobby west");

using Step = FlowSteps::Step;
using WidgetClicks::ClickBranch;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickComboEntry;
using WidgetClicks::ClickPopupEntry;
using WidgetClicks::PopupEntry;
using WidgetClicks::Visible;

using StagedFlow::Server;

// Wall windows, cells, panes and outputs are numbered from 1 in the helpers here, while camera
// rows and list tiles are numbered from 0. Pane(3) therefore belongs with CameraRow(2).
class VideoWallFlow : public ProgramFlow
{
public:
    // The base class gets its arguments first, then the mark's path is derived from the secret
    // file's folder: a secret in "data/x" gives the mark "data/wall-checked". Only the path is
    // built here; the mark itself is looked for much later, in the "checked" step.
    VideoWallFlow(VMSMainWindow* window, QString mode, const QString& secretFile,
                  std::function<void(const QString&)> log, std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("wallflow"), std::move(log), std::move(done), std::move(shots)),
          m_mode(std::move(mode)),
          m_checkedMark(QFileInfo(secretFile).dir().filePath(QStringLiteral("wall-checked")))
    {
        QFile file(secretFile);
        if (file.open(QIODevice::ReadOnly)) {
            // The file holds the port, one space and the password, so the password itself can't
            // contain a space. With a part missing, value() gives an empty string instead of
            // failing.
            const QStringList parts = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char(' '));
            m_port = parts.value(0);
            m_password = parts.value(1);
            file.close();
            // The password doesn't stay on disk after it is read. A second run that has to add the
            // decoder needs the file written anew.
            file.remove();
        }
        // Tests m_mode and not the parameter, which has already been moved from. The mode "check"
        // picks the short list, and other values, an empty one included, pick the long one.
        RunSteps(m_mode == QLatin1String("check") ? CheckSteps() : BuildSteps(), kPollMs, kStepLimitMs,
                 [this] {
                     // The picture is taken before m_done() ends the flow, while the window or
                     // dialog that held it up is still on screen. Calling m_done() here too lets
                     // the run end without reaching its last step.
                     SettledShot(QStringLiteral("wall-stuck"), ModalOrWindow());
                     m_done();
                 });
    }

private:
    DevManagerForm* Devices() const { return Visible<DevManagerForm>(); }
    PageVideoWall* Page() const { return Visible<PageVideoWall>(); }
    PageAddVideoWall* Editor() const { return Visible<PageAddVideoWall>(); }

    // Null while the device page isn't visible or the decoder has no row yet, so conditions can
    // poll it. The cast skips rows that hold something other than a device.
    IVMSDataDEV* DecoderRow() const
    {
        DeviceDataModel* model = Devices() ? Devices()->GetDeviceModel() : nullptr;
        for (int row = 0; model && row < model->GetRowCount(); ++row) {
            auto* device = dynamic_cast<IVMSDataDEV*>(model->GetRowData(row));
            if (device && device->GetName() == kDecoderName)
                return device;
        }
        return nullptr;
    }
    // The output ids of the decoder's stored channels, in channel order.
    QString Outputs(uint32_t decoder) const
    {
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        JXCGetVideoChnList(Server(), decoder, list.get());
        // The channel index comes first in the pair, so sorting follows the channels whatever
        // order the server lists them in. Channels (1, 12) and (0, 11) give "11,12".
        std::vector<std::pair<int, int>> outputs;
        for (int i = 0; i < list->GetCount(); ++i) {
            if (const auto* channel = dynamic_cast<const IVMSDataCHN*>(list->At(i)))
                outputs.emplace_back(channel->GetChnIndex(), channel->GetOutputId());
        }
        std::sort(outputs.begin(), outputs.end());
        QStringList ids;
        for (const auto& output : outputs)
            ids << QString::number(output.second);
        return ids.join(QLatin1Char(','));
    }

    // The default group's rows of the page's tree.
    QModelIndex CameraRow(int row) const
    {
        // Gives an invalid index when the page is hidden or the group has too few rows: with four
        // cameras, row 3 is the last valid one.
        JXCGroupTreeView* tree = Page() ? Page()->GetGroupTree() : nullptr;
        if (!tree)
            return QModelIndex();
        const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return tree->GetModel()->rowCount(group) > row ? tree->GetModel()->index(row, 0, group)
                                                       : QModelIndex();
    }
    int CameraRows() const
    {
        // A hidden page and a group that isn't in the tree yet both count as 0, so the "page" step
        // goes on waiting in either case.
        JXCGroupTreeView* tree = Page() ? Page()->GetGroupTree() : nullptr;
        const QModelIndex group = tree ? tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId) : QModelIndex();
        return group.isValid() ? tree->GetModel()->rowCount(group) : 0;
    }
    // The port of the camera a tree row holds.
    int CameraPort(int row) const
    {
        // Goes from the tree row to the group item, and with its device id to the server's record,
        // which holds the port. A row without such an item, or a lookup that doesn't return 0,
        // gives port 0. The page has to be visible, as it isn't checked here.
        const auto* item =
            dynamic_cast<const IVMSDataGRPItem*>(Page()->GetGroupTree()->GetRecord(CameraRow(row)));
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        return item && JXCGetDev(Server(), item->GetDevId(), device.get()) == 0 ? device->GetIPPort() : 0;
    }

    DecoderView* Cell(int n) const
    {
        // A cell of the editor's grid, which exists only while the editor is open.
        // WallWindowView() is its counterpart on the finished wall.
        return Editor() ? Editor()->GetEditorView()->GetChild(static_cast<unsigned>(n - 1)) : nullptr;
    }
    QModelIndex OutputRow(int n) const
    {
        QStandardItemModel* model = Editor()->GetDecoderTree()->getModel();
        // Looks only at the first decoder in the tree, which is why the editor steps first wait
        // for exactly one. The editor itself isn't checked here, so conditions test Editor()
        // before they call this.
        const QModelIndex decoder = model->index(0, 0);
        return model->rowCount(decoder) >= n ? model->index(n - 1, 0, decoder) : QModelIndex();
    }
    DecoderView* WallWindowView(int n) const
    {
        DecoderView* wall = Page() ? Page()->GetWallView() : nullptr;
        return wall ? wall->GetChild(static_cast<unsigned>(n - 1)) : nullptr;
    }
    DecoderView* Pane(int n) const
    {
        // Takes the first pane of the wall window. When the window is split in four, this is still
        // just one of its panes; VisiblePanes() counts them.
        DecoderView* window = WallWindowView(n);
        return window ? window->GetChild(0) : nullptr;
    }
    bool PaneShows(int n, const QString& link, const QString& decoding) const
    {
        // A bound pane has three lines, and the first isn't compared here. An unbound pane has a
        // single line and so never matches, whatever link and decoding are asked for.
        const QStringList lines = Pane(n) ? Pane(n)->GetLines() : QStringList();
        return lines.size() == 3 && lines.at(1) == link && lines.at(2) == decoding;
    }
    QString Panes() const
    {
        QStringList panes;
        // A missing pane is written as "-", so the position in the log line still tells the pane's
        // number.
        for (int n = 1; n <= kCells; ++n)
            panes << (Pane(n) ? Pane(n)->GetLines().join(QLatin1Char('|')) : QStringLiteral("-"));
        return panes.join(QLatin1Char(' '));
    }
    QString Walls() const
    {
        QStringList walls;
        // A wall is written as name, columns x rows and number of windows: a wall "A" of 2 by 2
        // with four windows gives "A:2x2:4". The caller makes sure that the page is visible.
        for (const auto& wall : Page()->GetWalls())
            walls << QStringLiteral("%1:%2x%3:%4")
                         .arg(wall->name)
                         .arg(wall->columns)
                         .arg(wall->rows)
                         .arg(wall->WindowCount());
        return walls.join(QLatin1Char(' '));
    }
    QString WallWindows() const
    {
        QStringList windows;
        for (int n = 1; n <= kCells; ++n) {
            const WallWindow* window = WallWindowView(n) ? WallWindowView(n)->GetWindow() : nullptr;
            // Output id first, then wall window id. An id of 0 in second place is what Applied()
            // takes as a window not applied yet.
            windows << (window ? QStringLiteral("%1:%2").arg(window->outputId).arg(window->wallWindowId)
                               : QStringLiteral("-"));
        }
        return windows.join(QLatin1Char(' '));
    }
    bool Applied() const
    {
        // An open editor counts as not applied, so a step that waits for this after confirming
        // also waits for the editor to close.
        if (!Page() || Editor() || Page()->GetCurrentWallId() == 0)
            return false;
        // Asks for kCells windows with an id, so it fits only the first wall. The second wall has
        // one window and gets its own test in "list-applied".
        for (int n = 1; n <= kCells; ++n) {
            if (!Pane(n) || !WallWindowView(n)->GetWindow() ||
                WallWindowView(n)->GetWindow()->wallWindowId == 0)
                return false;
        }
        return true;
    }
    QString State() const override
    {
        // Has to come first, since Walls() uses the page without a check and this text may be
        // wanted while another page is in front.
        if (!Page())
            return QStringLiteral("page=0");
        return QStringLiteral("walls=[%1] windows=[%2] panes=[%3] rows=%4")
            .arg(Walls(), WallWindows(), Panes())
            .arg(CameraRows());
    }
    // A tree row dragged by the window system, held by its text, onto the middle of a view.
    bool DragRow(QTreeView* tree, const QModelIndex& row, QWidget* target)
    {
        // The row has to be scrolled into view before its rectangle is taken, or the drag could
        // start outside the visible part of the tree.
        tree->scrollTo(row);
        const QRect rect = tree->visualRect(row);
        // A third of the row's width, but at most 40 pixels from its left edge: a row 90 wide is
        // held at 30, a row 300 wide at 40. That keeps the pointer near the text in a wide tree.
        const QPoint from(rect.left() + qMin(rect.width() / 3, 40), rect.center().y());
        const bool dragged = WindowDrag::DragTo(tree->viewport(), from, target, target->rect().center());
        // The step lists don't use the returned value. A drag that failed shows in this log line
        // and in the next step's condition staying false.
        m_log(QStringLiteral("wallflow dragged=%1").arg(dragged ? 1 : 0));
        return dragged;
    }

    // The control panel's tab, then its video wall tile.
    void OpenWallPage()
    {
        ZODUD::PageTabBar* tabs = m_window->GetTabBar();
        // The tile is on the first tab, so another open tab, such as the device page, has to give
        // way before the tile can be clicked.
        if (tabs->currentIndex() != 0)
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
        ClickCenter(m_window->findChild<QAbstractButton*>(QStringLiteral("pageVideoWallButton")));
    }
    // A right click as the window system delivers it, so the view's context menu opens.
    static void RightClick(QWidget* widget)
    {
        // The event goes to the top-level window, not to the widget: QTest's widget clicks deliver
        // the mouse events straight to the widget and skip the handling that makes a context menu
        // event. The point is therefore turned into the window's coordinates.
        QWindow* window = widget->window()->windowHandle();
        const QPoint at = window->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, at);
    }
    WallListView* List() const { return Page() ? Page()->GetWallListView() : nullptr; }
    // Opens the wall list unless it is open, then clicks a button of a wall's tile.
    void ClickTile(int i, bool apply)
    {
        ClickTileButton(i, apply ? &Ui::WallListItem::aplBtn : &Ui::WallListItem::remBtn);
    }
    // The pointer to member names a button of the generated form, so the same opening and layout
    // work serves both buttons of a tile. Needs a visible page and an existing tile i.
    void ClickTileButton(int i, QPushButton* Ui::WallListItem::*button)
    {
        if (!List()->isVisible())
            ClickCenter(Page()->GetForm()->selectWallBtn);
        // a list just shown places its tiles and their buttons with its next layout: that comes first, so
        // that the click lands on the button it is meant for
        if (auto* view = List()->findChild<QListWidget*>())
            view->doItemsLayout();
        if (QLayout* tile = List()->ItemAt(i)->layout())
            tile->activate();
        ClickCenter(List()->ItemAt(i)->GetForm()->*button);
    }
    // The walls' names as the wall file holds them now.
    static QString FileWalls()
    {
        WallFile::Walls walls;
        // Read from disk at each call, so the log shows whether a new name was saved and not just
        // shown on the page.
        WallFile::Read(WallFile::DefaultPath(), walls);
        QStringList names;
        for (const auto& wall : walls)
            names << wall->name;
        return names.join(QLatin1Char(','));
    }
    int HiddenCameraRows() const
    {
        JXCGroupTreeView* tree = Page()->GetGroupTree();
        const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        int hidden = 0;
        // The filter hides rows in the view but leaves them in the model, so CameraRows() still
        // counts them and the "filtered" step can expect all kCells to be hidden.
        for (int row = 0; row < CameraRows(); ++row)
            hidden += tree->isRowHidden(row, group) ? 1 : 0;
        return hidden;
    }
    int CurrentId() const { return Page() ? Page()->GetCurrentWallId() : 0; }
    int FirstId() const
    {
        // Without a page or a wall this is -1, while CurrentId() gives 0 without a page. The two
        // can't look equal just because both are missing.
        return Page() && !Page()->GetWalls().empty() ? Page()->GetWalls().front()->id : -1;
    }
    int WallCount() const { return Page() ? static_cast<int>(Page()->GetWalls().size()) : 0; }
    int SplitMode(int n) const
    {
        // -1 stands for no window. The split steps expect 1 for four panes and 0 for a single one.
        const WallWindow* window = WallWindowView(n) ? WallWindowView(n)->GetWindow() : nullptr;
        return window ? window->previewMode : -1;
    }
    int VisiblePanes(int n) const
    {
        int shown = 0;
        for (int i = 0; WallWindowView(n) && i < WallWindowView(n)->ChildCount(); ++i) {
            const DecoderView* pane = WallWindowView(n)->GetChild(static_cast<unsigned>(i));
            // Visibility alone isn't enough: a pane squeezed to a width of 1 or less can still
            // count as visible to Qt, but nobody would see it.
            shown += pane->isVisible() && pane->width() > 1 ? 1 : 0;
        }
        return shown;
    }

    QList<Step> BuildSteps();
    QList<Step> CheckSteps();

    QString m_mode;
    // Port and password stay empty when the secret file can't be opened. Only the "add-form" step
    // uses them, so a check run does without.
    QString m_port;
    QString m_password;
    // the test leaves this file once it has read the decoder's own state of the four panes
    QString m_checkedMark;
};

QList<Step> VideoWallFlow::BuildSteps()
{
    // The lambdas run long after this method has returned, so they capture this and, in the loops,
    // a copy of n. The widgets are looked up again inside them, because dialogs and the editor
    // open and close between steps.
    QList<Step> steps = DeviceAddSteps::OpenAddDialog(m_window, {1600, 1000});
    steps += QList<Step>{
        {QStringLiteral("add-form"), [] { return Visible<AddDeviceDialog>() != nullptr; },
         [this] {
             QWidget* form = nullptr;
             // Also fills in form, which the next calls need, so it has to come before them.
             AddDeviceDialog* dialog = DeviceAddSteps::ActiveDialog(&form);
             const bool chosen = DeviceAddSteps::ChooseType(form, QObject::tr("Decoder"));
             m_log(QStringLiteral("wallflow type-chosen=%1").arg(chosen ? 1 : 0));
             DeviceAddSteps::TypeDevice(form, {kDecoderName, m_port, m_password});
             QTest::mouseClick(dialog->GetAddButton(), Qt::LeftButton);
         }},
        // the local server logs the decoder in and stores its outputs
        {QStringLiteral("decoder-online"),
         [this] {
             // Three commas mean four output ids. Being online isn't enough, as the outputs may be
             // stored a little later and the editor needs them.
             return !Visible<AddDeviceDialog>() && DecoderRow() && DecoderRow()->IsOnline() == 1 &&
                    Outputs(DecoderRow()->GetID()).count(QLatin1Char(',')) == kCells - 1;
         },
         [this] {
             m_log(QStringLiteral("wallflow decoder type=%1 outputs=[%2]")
                       .arg(DecoderRow()->GetType())
                       .arg(Outputs(DecoderRow()->GetID())));
             SettledShot(QStringLiteral("wall-device-page"), m_window);
             // The "page" step expects four cameras in the default group, and none of the steps
             // adds them: they have to be there before the flow starts.
             OpenWallPage();
         }},
        {QStringLiteral("page"), [this] { return Page() && Page()->IsReady() && CameraRows() == kCells; },
         [this] {
             m_log(QStringLiteral("wallflow page note=%1 rows=%2")
                       .arg(Page()->GetForm()->infoWidget->isVisible() ? 1 : 0)
                       .arg(CameraRows()));
             SettledShot(QStringLiteral("wall-empty-page"), m_window);
             ClickCenter(Page()->GetForm()->addVideoWallBigBtn);
         }},
        {QStringLiteral("editor"),
         [this] { return Editor() && Editor()->GetDecoderTree()->getModel()->rowCount() == 1; },
         [this] {
             Ui::PageAddVideoWall* form = Editor()->GetForm();
             m_log(QStringLiteral("wallflow editor name=[%1]").arg(form->videoWallNameEdt->text()));
             // Opens the decoder's branch, since its output rows can be dragged only when they are
             // shown.
             ClickBranch(Editor()->GetDecoderTree(), Editor()->GetDecoderTree()->getModel()->index(0, 0));
             // 2 by 2 makes the kCells cells that the drags below aim at. The size counts only
             // once the grid reports it, which the output steps wait for.
             DeviceAddSteps::TypeInto(form->videoWallWidthEdt, QStringLiteral("2"));
             DeviceAddSteps::TypeInto(form->videoWallHeightEdt, QStringLiteral("2"));
             ClickCenter(form->editBtn);
         }},
    };
    for (int n = 1; n <= kCells; ++n) {
        steps << Step{QStringLiteral("output-%1").arg(n),
                      [this, n] {
                          // The drags go strictly one after another: output 3 is dragged only when
                          // cell 2 has its window. The fourth output row is asked for at each n,
                          // so outputs already used have to stay in the tree for the numbering to
                          // hold.
                          return Editor() && Editor()->GetEditorView()->GetColumns() == 2 &&
                                 Editor()->GetEditorView()->GetRows() == 2 && OutputRow(kCells).isValid() &&
                                 (n == 1 || Cell(n - 1)->GetWindow());
                      },
                      [this, n] { DragRow(Editor()->GetDecoderTree(), OutputRow(n), Cell(n)); }};
    }
    // Waits for the last drag, which no output step checks, before the editor is confirmed.
    steps << Step{QStringLiteral("confirm"), [this] { return Cell(kCells) && Cell(kCells)->GetWindow(); },
                  [this] {
                      QStringList cells;
                      for (int n = 1; n <= kCells; ++n)
                          cells << Cell(n)->GetLines().join(QLatin1Char('|'));
                      m_log(QStringLiteral("wallflow cells=[%1]").arg(cells.join(QLatin1Char(' '))));
                      SettledShot(QStringLiteral("wall-editor"), Editor());
                      ClickCenter(Editor()->GetForm()->confirBtn);
                  }};
    // a second wall: cancelled once, then made of one output, applied from the list, and removed again
    steps << Step{QStringLiteral("second-add"), [this] { return Applied() && WallCount() == 1; },
                  [this] { ClickCenter(Page()->GetForm()->addVideoWallBtn); }};
    steps << Step{QStringLiteral("second-cancel"),
                  [this] { return Editor() && Editor()->GetDecoderTree()->getModel()->rowCount() == 1; },
                  [this] {
                      // A name is typed before cancelling, so that the wall list logged in the
                      // next step would show it if cancelling had kept the wall.
                      DeviceAddSteps::TypeInto(Editor()->GetForm()->videoWallNameEdt, kSecondWallName);
                      ClickCenter(Editor()->GetForm()->cancelBtn);
                  }};
    steps << Step{QStringLiteral("second-again"), [this] { return !Editor() && Page(); },
                  [this] {
                      m_log(QStringLiteral("wallflow cancelled walls=[%1] current=%2")
                                .arg(Walls())
                                .arg(CurrentId() == FirstId() ? 1 : 0));
                      ClickCenter(Page()->GetForm()->addVideoWallBtn);
                  }};
    steps << Step{QStringLiteral("second-editor"),
                  [this] { return Editor() && Editor()->GetDecoderTree()->getModel()->rowCount() == 1; },
                  [this] {
                      DeviceAddSteps::TypeInto(Editor()->GetForm()->videoWallNameEdt, kSecondWallName);
                      ClickBranch(Editor()->GetDecoderTree(),
                                  Editor()->GetDecoderTree()->getModel()->index(0, 0));
                  }};
    steps << Step{QStringLiteral("second-output"),
                  [this] {
                      // A valid row isn't enough for a drag: under a closed branch it has no place
                      // on screen. The output is the one already used for the first wall's first
                      // cell.
                      return Editor() && OutputRow(1).isValid() &&
                             Editor()->GetDecoderTree()->isExpanded(OutputRow(1).parent());
                  },
                  [this] { DragRow(Editor()->GetDecoderTree(), OutputRow(1), Cell(1)); }};
    steps << Step{QStringLiteral("second-confirm"), [this] { return Cell(1) && Cell(1)->GetWindow(); },
                  [this] { ClickCenter(Editor()->GetForm()->confirBtn); }};
    steps << Step{QStringLiteral("list-open"), [this] { return !Editor() && WallCount() == 2; },
                  [this] {
                      m_log(QStringLiteral("wallflow second walls=[%1] current=%2")
                                .arg(Walls())
                                .arg(CurrentId() == FirstId() ? 1 : 2));
                      ClickCenter(Page()->GetForm()->selectWallBtn);
                  }};
    // Tile 1 is the second wall, as tiles count from 0. Its presence shows that the list has taken
    // in the new wall.
    steps << Step{QStringLiteral("list-apply"), [this] { return List()->isVisible() && List()->ItemAt(1); },
                  [this] {
                      SettledShot(QStringLiteral("wall-list"), m_window);
                      ClickTile(1, true);
                  }};
    steps << Step{QStringLiteral("list-applied"),
                  [this] {
                      const WallWindow* window = WallWindowView(1) ? WallWindowView(1)->GetWindow() : nullptr;
                      // The id, the single window, its wall window id and the button's text are
                      // checked together, so the rename can't start while the page still shows
                      // part of the first wall.
                      return CurrentId() != FirstId() && Page()->GetWallView()->ChildCount() == 1 && window &&
                             window->wallWindowId != 0 &&
                             Page()->GetForm()->selectWallBtn->text() == kSecondWallName;
                  },
                  [this] {
                      m_log(QStringLiteral("wallflow list-applied button=[%1] windows=%2")
                                .arg(Page()->GetForm()->selectWallBtn->text())
                                .arg(Page()->GetWallView()->ChildCount()));
                      // the applied wall renamed in its tile, the name typed to its end
                      if (!List()->isVisible())
                          ClickCenter(Page()->GetForm()->selectWallBtn);
                      QLineEdit* name = List()->ItemAt(1)->GetForm()->nameEdit;
                      DeviceAddSteps::TypeInto(name, kRenamedWall);
                      QTest::keyClick(name, Qt::Key_Return);
                  }};
    // the wall's button and its file take the new name
    steps << Step{QStringLiteral("renamed"),
                  [this] { return Page()->GetForm()->selectWallBtn->text() == kRenamedWall; },
                  [this] {
                      m_log(QStringLiteral("wallflow renamed button=[%1] file=[%2]")
                                .arg(Page()->GetForm()->selectWallBtn->text(), FileWalls()));
                      // Goes back to the first wall before the second is removed, so the wall
                      // being removed isn't the one on show.
                      ClickTile(0, true);
                  }};
    steps << Step{QStringLiteral("list-back"), [this] { return CurrentId() == FirstId() && Applied(); },
                  [this] { ClickTile(1, false); }};
    // the pointer passes over the open list and leaves it: the list closes
    steps << Step{QStringLiteral("list-leave"), [this] { return WallCount() == 1 && List()->isVisible(); },
                  [this] {
                      m_log(QStringLiteral("wallflow removed walls=[%1] tiles=%2")
                                .arg(Walls())
                                .arg(List()->ItemAt(1) ? 2 : 1));
                      QCursor::setPos(List()->mapToGlobal(List()->rect().center()));
                      // Gives the list time to notice the pointer before it moves away; two moves
                      // in a row could pass as one, with no leaving seen. The pointer then goes to
                      // the middle of the wall view, 20 pixels above its lower edge.
                      QTest::qWait(300);
                      QCursor::setPos(Page()->GetWallView()->mapToGlobal(
                          QPoint(Page()->GetWallView()->width() / 2, Page()->GetWallView()->height() - 20)));
                  }};
    for (int n = 1; n <= kCells; ++n) {
        steps << Step{QStringLiteral("camera-%1").arg(n),
                      [this, n] {
                          // The list has to be gone before the first drag. After that, the toolbar
                          // of the pane before is the sign that it has taken its camera, so camera
                          // 3 isn't dragged until pane 2 shows one.
                          return Applied() && WallCount() == 1 && !List()->isVisible() &&
                                 (n == 1 || Pane(n - 1)->IsToolbarShown());
                      },
                      [this, n] {
                          if (n == 1) {
                              m_log(QStringLiteral("wallflow applied %1").arg(State()));
                          }
                          // Camera row n - 1 goes to pane n, so pane 3 holds row 2. The later
                          // steps rely on this pairing.
                          DragRow(Page()->GetGroupTree(), CameraRow(n - 1), Pane(n));
                      }};
    }
    steps << Step{QStringLiteral("decoding"),
                  [this] {
                      // One pane that isn't decoding yet keeps the step waiting, so the logged
                      // state has the four of them running at once.
                      for (int n = 1; n <= kCells; ++n) {
                          if (!PaneShows(n, QStringLiteral("connected"), QStringLiteral("decoding")))
                              return false;
                      }
                      return true;
                  },
                  [this] {
                      m_log(QStringLiteral("wallflow decoding %1").arg(State()));
                      SettledShot(QStringLiteral("wall-decoding"), m_window);
                  }};
    // Unbinding pane 2 changes the decoder's state, so it has to wait until the four panes have
    // been read from outside.
    steps << Step{QStringLiteral("checked"), [this] { return QFileInfo::exists(m_checkedMark); },
                  [this] { ClickCenter(Pane(2)->UnbindButton()); }};
    steps << Step{
        QStringLiteral("unbound"),
        [this] { return Pane(2)->GetLines() == QStringList{DecoderRules::NotBoundLine()}; },
        [this] {
            // Logs the port of the camera on pane 3, row 2 of the tree. The next step waits for
            // that camera to lose its link, which nothing in this flow brings about: the port
            // tells the test which camera to stop.
            m_log(QStringLiteral("wallflow unbound pane3-port=%1 %2").arg(CameraPort(2)).arg(State()));
        }};
    steps << Step{
        QStringLiteral("offline"),
        [this] { return PaneShows(3, QStringLiteral("not connected"), QStringLiteral("not decoding")); },
        [this] {
            m_log(QStringLiteral("wallflow offline-seen %1").arg(State()));
            SettledShot(QStringLiteral("wall-offline"), m_window);
            QLineEdit* filter = Page()->GetForm()->grpEdt;
            // The keys go to the filter as they would from a user: focus and a click first, then a
            // text that matches no camera, so that the four rows disappear.
            filter->setFocus(Qt::MouseFocusReason);
            QTest::mouseClick(filter, Qt::LeftButton);
            QTest::keyClicks(filter, QStringLiteral("no such camera"));
        }};
    steps << Step{QStringLiteral("filtered"), [this] { return HiddenCameraRows() == kCells; },
                  [this] {
                      m_log(QStringLiteral("wallflow filtered hidden=%1").arg(HiddenCameraRows()));
                      QLineEdit* filter = Page()->GetForm()->grpEdt;
                      // Selecting the text and deleting it clears the filter by keys, so the field
                      // reports the change as an edit made by hand.
                      QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClick(filter, Qt::Key_Delete);
                  }};
    // the pane's own menu: decoding stopped and started again, and the offline camera's pane unbound
    steps << Step{QStringLiteral("unfiltered"), [this] { return HiddenCameraRows() == 0; },
                  [this] {
                      m_log(QStringLiteral("wallflow unfiltered hidden=%1").arg(HiddenCameraRows()));
                      RightClick(Pane(1));
                  }};
    // The menu opens only after the right click has been handled, so its entry is waited for. The
    // text goes through tr() and has to be the same as the menu's own, also in a translated
    // client.
    steps << Step{QStringLiteral("menu-stop"),
                  [] { return PopupEntry(QObject::tr("Stop Decoding")) != nullptr; },
                  [this] {
                      // The picture comes before the click, which closes the menu.
                      SettledShot(QStringLiteral("wall-pane-menu"), QApplication::activePopupWidget());
                      ClickPopupEntry(QObject::tr("Stop Decoding"));
                  }};
    steps << Step{
        QStringLiteral("stopped"),
        [this] { return PaneShows(1, QStringLiteral("connected"), QStringLiteral("not decoding")); },
        [this] {
            m_log(QStringLiteral("wallflow stopped %1").arg(State()));
            RightClick(Pane(1));
        }};
    steps << Step{QStringLiteral("menu-start"),
                  [] { return PopupEntry(QObject::tr("Start Decoding")) != nullptr; },
                  [] { ClickPopupEntry(QObject::tr("Start Decoding")); }};
    steps << Step{QStringLiteral("started"),
                  [this] { return PaneShows(1, QStringLiteral("connected"), QStringLiteral("decoding")); },
                  [this] {
                      m_log(QStringLiteral("wallflow started %1").arg(State()));
                      // Pane 3 still holds the camera that went offline, so this also shows that a
                      // pane can be unbound without a link.
                      RightClick(Pane(3));
                  }};
    steps << Step{QStringLiteral("menu-unbind"),
                  [] { return PopupEntry(QObject::tr("Unbind Device")) != nullptr; },
                  [] { ClickPopupEntry(QObject::tr("Unbind Device")); }};
    // the first wall window split in four panes by its button, then back to one
    steps << Step{QStringLiteral("menu-unbound"),
                  [this] { return Pane(3)->GetLines() == QStringList{DecoderRules::NotBoundLine()}; },
                  [this] {
                      m_log(QStringLiteral("wallflow menu-unbound %1").arg(State()));
                      // Picks the first wall window before the split button is pressed, as the
                      // button has no window of its own to name. The next step logs whether that
                      // window is selected.
                      QTest::mouseClick(Pane(1), Qt::LeftButton, Qt::NoModifier, Pane(1)->rect().center());
                      ClickCenter(Page()->GetForm()->btn2);
                  }};
    // Checks both the stored mode and the panes on screen, so a mode that changed without a new
    // layout doesn't pass.
    steps << Step{QStringLiteral("split-four"), [this] { return SplitMode(1) == 1 && VisiblePanes(1) == 4; },
                  [this] {
                      m_log(QStringLiteral("wallflow split mode=%1 panes=%2 selected=%3")
                                .arg(SplitMode(1))
                                .arg(VisiblePanes(1))
                                .arg(WallWindowView(1)->IsSelected() ? 1 : 0));
                      SettledShot(QStringLiteral("wall-split"), m_window);
                      ClickCenter(Page()->GetForm()->btn1);
                  }};
    steps << Step{
        QStringLiteral("split-one"), [this] { return SplitMode(1) == 0 && VisiblePanes(1) == 1; },
        [this] {
            m_log(QStringLiteral("wallflow split mode=%1 panes=%2").arg(SplitMode(1)).arg(VisiblePanes(1)));
            // The last step has to report the end itself, as the last step of the check list does.
            m_done();
        }};
    return steps;
}

// Types and drags nothing, so it depends on the wall and the bindings that an earlier build run
// left stored.
QList<Step> VideoWallFlow::CheckSteps()
{
    return {
        {QStringLiteral("open"), [] { return true; },
         [this] {
             m_window->resize(1600, 1000);
             OpenWallPage();
         }},
        {QStringLiteral("reapplied"),
         [this] {
             // Only panes 1 and 4 are asked for, because the build run ends with panes 2 and 3
             // unbound; waiting for those would never end well.
             return Applied() && PaneShows(1, QStringLiteral("connected"), QStringLiteral("decoding")) &&
                    PaneShows(4, QStringLiteral("connected"), QStringLiteral("decoding"));
         },
         [this] {
             m_log(QStringLiteral("wallflow reopened %1").arg(State()));
             SettledShot(QStringLiteral("wall-reopened"), m_window);
             m_done();
         }},
    };
}
} // namespace

void RunVideoWallFlow(VMSMainWindow* window, const QString& mode, const QString& secretFile,
                      const std::function<void(const QString&)>& log, const std::function<void()>& done,
                      const QString& shots)
{
    // The constructor already starts the steps, so nothing more is called on the object. The
    // caller learns of the end through done, whether the last step was reached or the flow got
    // stuck.
    new VideoWallFlow(window, mode, secretFile, log, done, shots);
}
