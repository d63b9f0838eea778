#include "LiveViewFlow.h"

#include "PlayingCells.h"
#include "ProgramFlow.h"
#include "StagedFlow.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewState.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/panel/CellState.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/VideoEditPanel.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/view/SaveViewDlg.h"
#include "settings/config/SysConfig.h"
#include "shell/VMSMainWindow.h"
#include "Plimsa/NavigationButton.h"
#include "ui_CustomizeGrid.h"
#include "ui_PagePreview.h"
#include "ui_SysConfig.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSTreeModel.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXPlayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <climits>
#include <iterator>
#include <memory>
#include <vector>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
constexpr int kChannels = 16;
// The wall held for a stop signal: the layout of four, a channel in each window.
constexpr int kWallButton = 1;
constexpr int kWallChannels = 4;
const QString kViewName = QStringLiteral("Sixteen");
const QString kLayoutName = QStringLiteral("Merged");
// Failed reconnections of every window at which the held wall logs the client's widgets.
constexpr int kFailureMarks[] = {10, 100};
// Positions of the standard layouts 1, 4, 9 and 16 in the picker.
constexpr int kLayoutButtons[] = {0, 1, 5, 7};
constexpr int kLayoutCounts[] = {1, 4, 9, 16};

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

using StagedFlow::Server;

class LiveViewFlow : public ProgramFlow
{
public:
    LiveViewFlow(VMSMainWindow* window, QString mode, std::function<void(const QString&)> log,
                 std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("liveflow"), std::move(log), std::move(done), std::move(shots)),
          m_mode(std::move(mode)), m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("live-stuck")))
    {
        m_steps->Start(m_mode == QLatin1String("save")    ? SaveSteps()
                       : m_mode == QLatin1String("wall")  ? WallSteps()
                       : m_mode == QLatin1String("held")  ? HeldSteps()
                       : m_mode == QLatin1String("empty") ? EmptySteps()
                                                          : CheckSteps());
    }

private:
    PagePreview* Page() const { return Visible<PagePreview>(); }
    PreviewCellPanel* Panel() const { return Page() ? Page()->GetVideoPanel() : nullptr; }
    // A picture of the main window, or of a dialog of its own.
    // The default group's row in the page's tree once it holds every channel.
    QModelIndex GroupRow() const
    {
        JXCGroupTreeView* tree = Page() ? Page()->GetGroupTree() : nullptr;
        if (!tree)
            return QModelIndex();
        const QModelIndex row = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return tree->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    int Windows() const
    {
        const IVMSDataPRE* view = Page() ? Page()->GetPreviewData() : nullptr;
        return view ? view->GetGridsCount() : -1;
    }
    // Windows of the page that decode their stream and show it.
    int Playing() const
    {
        int playing = 0;
        for (int i = 0; Panel() && i < Panel()->GetCellCount(); ++i) {
            PreviewCell* cell = Panel()->LiveCell(i);
            const ZODUD::RenderView* view = cell ? cell->GetRenderView(0) : nullptr;
            if (cell && cell->TestState(CELL_STATE_WORKING) && view && view->HasPicture() &&
                cell->GetPreviewCtrl()->GetPreviewState()->videoWidth > 0)
                ++playing;
        }
        return playing;
    }
    int Layout() const { return Panel() ? Panel()->GetSplitLayout().GetCellCount() : 0; }
    CustomizeGrid* Editor() const { return Page() ? Page()->GetLayoutEditor() : nullptr; }
    // Windows of the first stored customised layout, 0 for none.
    int StoredLayout() const
    {
        RefPtr<IVMSList> layouts(IVMSList::CreateObject());
        JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
        return layouts->GetCount() > 0 ? static_cast<const IVMSDataPanelLayout*>(layouts->At(0))->GetSplit()
                                       : 0;
    }
    QString Views() const
    {
        RefPtr<IVMSList> views(IVMSList::CreateObject());
        JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_VIEW, views.get());
        QStringList names;
        for (int i = 0; i < views->GetCount(); ++i) {
            const auto* view = static_cast<const IVMSDataPanelVIEW*>(views->At(i));
            names << QStringLiteral("%1:%2:%3")
                         .arg(view->GetName())
                         .arg(view->GetLayoutID())
                         .arg(view->GetGridsCount());
        }
        return names.join(QLatin1Char(' '));
    }
    // The windows in order: the channel names the tree gives their items.
    QString Channels() const
    {
        QStringList shown;
        for (int i = 0; Panel() && i < Panel()->GetCellCount(); ++i) {
            PreviewCell* cell = Panel()->LiveCell(i);
            if (!cell || cell->Channel().channelIndex == 0)
                continue;
            shown << QStringLiteral("%1=%2").arg(i).arg(cell->Channel().channelIndex);
        }
        return shown.join(QLatin1Char(' '));
    }
    QString State() const override
    {
        return QStringLiteral("windows=%1 layout=%2 playing=%3 page=%4/%5 views=[%6]")
            .arg(Windows())
            .arg(Layout())
            .arg(Playing())
            .arg(Panel() ? Panel()->GetCurrentPage() : 0)
            .arg(Panel() ? Panel()->GetPageCount() : 0)
            .arg(Views());
    }
    void PickLayout(int position)
    {
        ViewSelectWnd* picker = Page()->GetLayoutPicker();
        ClickCenter(picker->StandardButton(position));
    }

    ZODUD::HelperContainer* Popup() const { return Page()->GetConfigPopup(); }
    Ui::SysConfig* ConfigForm() const { return Page()->GetConfigPanel()->GetForm(); }

    QList<Step> SaveSteps();
    QList<Step> CheckSteps();
    QList<Step> WallSteps();
    QList<Step> HeldSteps();
    // From the held wall on: counts each window's failed reconnections and logs the client's widgets.
    void WatchFailures();
    QList<Step> EmptySteps();
    // Windows of the page's view as the server keeps it; -1 when it cannot be read.
    int StoredWindows() const
    {
        RefPtr<IVMSDataPRE> view(IVMSDataPRE::CreateObject());
        if (!Page() || JXCGetPreviewMeta(Server(), static_cast<uint32_t>(Page()->GetMeta()), view.get()) != 0)
            return -1;
        return view->GetGridsCount();
    }

    QString m_mode;
    FlowSteps* m_steps;
    QSet<JXPLAYER> m_watched;
    int m_failureMark = 0;
    bool m_smartRule = false;
};

QList<Step> LiveViewFlow::SaveSteps()
{
    QList<Step> steps = {
        LiveViewStep(),
        // the simulator's channels join the default group once the device is logged in
        {QStringLiteral("tree"),
         [this] { return Page() && Page()->GetPreviewData() && GroupRow().isValid(); },
         [this] { m_log(QStringLiteral("liveflow opened %1").arg(State())); }},
    };
    for (size_t i = 0; i < std::size(kLayoutButtons); ++i) {
        const int position = kLayoutButtons[i];
        const int count = kLayoutCounts[i];
        steps << Step{QStringLiteral("picker-%1").arg(count), [] { return true; },
                      [this] { ClickCenter(Page()->GetForm()->btnSelectView); }};
        steps << Step{QStringLiteral("layout-%1").arg(count),
                      [this] { return Page()->GetLayoutPicker() && Page()->GetLayoutPicker()->isVisible(); },
                      [this, position] { PickLayout(position); }};
        steps << Step{QStringLiteral("layout-%1-shown").arg(count),
                      [this, count] { return Layout() == count; },
                      [this, count] { m_log(QStringLiteral("liveflow layout=%1").arg(count)); }};
    }
    // Each double-clicked channel goes to the selected window, and the next window is selected.
    for (int channel = 0; channel < kChannels; ++channel) {
        steps << Step{QStringLiteral("channel-%1").arg(channel + 1),
                      [this, channel] { return Windows() == channel; },
                      [this, channel] {
                          JXCGroupTreeView* tree = Page()->GetGroupTree();
                          ClickRow(tree, tree->GetModel()->index(channel, 0, GroupRow()), true);
                      }};
    }
    steps << Step{QStringLiteral("playing"),
                  [this] { return Windows() == kChannels && Playing() == kChannels; },
                  [this] {
                      m_log(QStringLiteral("liveflow shown %1 channels=[%2]").arg(State(), Channels()));
                      Shot(QStringLiteral("live-16"));
                      ClickCenter(Page()->GetForm()->btnSaveView);
                  }};
    steps << Step{QStringLiteral("name"), [] { return Visible<SaveViewDlg>() != nullptr; },
                  [] {
                      SaveViewDlg* dialog = Visible<SaveViewDlg>();
                      QTest::keyClicks(dialog->NameEdit(), kViewName);
                      ClickCenter(dialog->OkButton());
                  }};
    steps << Step{QStringLiteral("saved"), [this] { return !Visible<SaveViewDlg>() && !Views().isEmpty(); },
                  [this] {
                      m_log(QStringLiteral("liveflow saved %1").arg(State()));
                      m_done();
                  }};
    return steps;
}

QList<Step> LiveViewFlow::WallSteps()
{
    // the group's row once it lists the wall's channels at least
    const auto wallRow = [this] {
        JXCGroupTreeView* tree = Page() ? Page()->GetGroupTree() : nullptr;
        const QModelIndex row = tree ? tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId) : QModelIndex();
        return row.isValid() && tree->GetModel()->rowCount(row) >= kWallChannels ? row : QModelIndex();
    };
    QList<Step> steps = {
        LiveViewStep(),
        {QStringLiteral("wall-tree"),
         [this, wallRow] { return Page() && Page()->GetPreviewData() && wallRow().isValid(); },
         [this] { ClickCenter(Page()->GetForm()->btnSelectView); }},
        {QStringLiteral("wall-layout"),
         [this] { return Page()->GetLayoutPicker() && Page()->GetLayoutPicker()->isVisible(); },
         [this] { PickLayout(kWallButton); }},
    };
    // a later start shows the wall as it was left: only empty windows get a channel
    for (int channel = 0; channel < kWallChannels; ++channel) {
        steps << Step{QStringLiteral("wall-channel-%1").arg(channel + 1),
                      [this, channel] { return Layout() == kWallChannels && Windows() >= channel; },
                      [this, channel, wallRow] {
                          if (Windows() != channel)
                              return;
                          JXCGroupTreeView* tree = Page()->GetGroupTree();
                          ClickRow(tree, tree->GetModel()->index(channel, 0, wallRow()), true);
                      }};
    }
    steps << Step{QStringLiteral("wall-playing"),
                  [this] { return Windows() == kWallChannels && Playing() == kWallChannels; },
                  [this] { HoverCell(m_window, Panel()->LiveCell(0)); }};
    // the first window listens as well, when the PC has a speaker
    steps << Step{QStringLiteral("wall-listen"),
                  [this] { return ToolButtonReady(Panel()->LiveCell(0), TOOL_AUDIO); },
                  [this] {
                      if (JXAudioHasOutput())
                          ClickCenter(PreviewCell::SharedToolBar()->Button(TOOL_AUDIO));
                  }};
    steps << Step{QStringLiteral("wall-held"),
                  [this] {
                      return !JXAudioHasOutput() ||
                             Panel()->LiveCell(0)->GetPreviewCtrl()->GetPreviewState()->audio == 1;
                  },
                  [this] {
                      m_log(QStringLiteral("liveflow wall holding %1 listening=%2")
                                .arg(State())
                                .arg(Panel()->LiveCell(0)->GetPreviewCtrl()->GetPreviewState()->audio));
                  }};
    return steps;
}

QList<Step> LiveViewFlow::HeldSteps()
{
    QList<Step> steps = {
        LiveViewStep(),
        {QStringLiteral("held-tree"),
         [this] { return Page() && Page()->GetPreviewData() && GroupRow().isValid(); },
         [this] { ClickCenter(Page()->GetForm()->btnSelectView); }},
        {QStringLiteral("held-layout"),
         [this] { return Page()->GetLayoutPicker() && Page()->GetLayoutPicker()->isVisible(); },
         [this] { PickLayout(kLayoutButtons[std::size(kLayoutButtons) - 1]); }},
    };
    for (int channel = 0; channel < kChannels; ++channel) {
        steps << Step{QStringLiteral("held-channel-%1").arg(channel + 1),
                      [this, channel] { return Layout() == kChannels && Windows() == channel; },
                      [this, channel] {
                          JXCGroupTreeView* tree = Page()->GetGroupTree();
                          ClickRow(tree, tree->GetModel()->index(channel, 0, GroupRow()), true);
                      }};
    }
    steps << Step{QStringLiteral("held-playing"),
                  [this] { return Windows() == kChannels && Playing() == kChannels; },
                  [this] {
                      m_log(QStringLiteral("liveflow held holding %1 widgets=%2")
                                .arg(State())
                                .arg(QApplication::allWidgets().size()));
                      WatchFailures();
                  }};
    return steps;
}

void LiveViewFlow::WatchFailures()
{
    // every stream error each window's player reports (a reconnection that failed), counted on the
    // players' threads; the client's widgets are logged as every window has seen so many
    auto failures = std::make_shared<std::vector<std::atomic<int>>>(kChannels);
    auto* watch = new QTimer(this);
    watch->setInterval(kPollMs);
    QObject::connect(watch, &QTimer::timeout, this, [this, failures] {
        int fewest = INT_MAX;
        for (int i = 0; Panel() && i < kChannels; ++i) {
            PreviewCell* cell = Panel()->LiveCell(i);
            JXPLAYER player = cell ? cell->GetPreviewCtrl()->GetPlayer() : nullptr;
            if (player && !m_watched.contains(player)) {
                m_watched.insert(player);
                RefPtr<IJXCallback> counter(
                    IJXCallback::Create([failures, i](uint32_t code, intptr_t, IJXRef*, IJXRef*) -> long {
                        if (code == JXPLAYER_MSG_STREAM_ERROR || code == JXPLAYER_MSG_OFFLINE)
                            ++(*failures)[size_t(i)];
                        return 0;
                    }));
                // the player keeps its own reference
                JXPlayerAttachStream(player, counter.get(), &IJXCallback::OnSignal);
            }
            fewest = std::min(fewest, (*failures)[size_t(i)].load());
        }
        while (m_failureMark < int(std::size(kFailureMarks)) && fewest >= kFailureMarks[m_failureMark]) {
            m_log(QStringLiteral("liveflow held failures=%1 widgets=%2")
                      .arg(kFailureMarks[m_failureMark])
                      .arg(QApplication::allWidgets().size()));
            ++m_failureMark;
        }
    });
    watch->start();
}

QList<Step> LiveViewFlow::CheckSteps()
{
    return {
        LiveViewStep(),
        {QStringLiteral("restored"),
         [this] { return Page() && Windows() == kChannels && Playing() == kChannels; },
         [this] {
             m_log(QStringLiteral("liveflow restored %1 channels=[%2]").arg(State(), Channels()));
             Shot(QStringLiteral("live-restored"));
             ClickCenter(Page()->GetForm()->btnSelectView);
         }},
        // The layout editor from the picker: a new layout, its top-left 2 x 2 merged by a drag, saved.
        {QStringLiteral("editor"), [this] { return Page()->GetLayoutPicker()->isVisible(); },
         [this] { ClickCenter(Page()->GetLayoutPicker()->EditButton()); }},
        {QStringLiteral("add-layout"), [this] { return Editor() && Editor()->isVisible(); },
         [this] { ClickCenter(Editor()->GetForm()->btn_add); }},
        {QStringLiteral("layout-name"), [] { return Visible<SaveViewDlg>() != nullptr; },
         [] {
             SaveViewDlg* dialog = Visible<SaveViewDlg>();
             QTest::keyClicks(dialog->NameEdit(), kLayoutName);
             ClickCenter(dialog->OkButton());
         }},
        {QStringLiteral("merge"),
         [this] {
             return !Visible<SaveViewDlg>() && Editor()->GetForm()->listWidget_left->count() == 1 &&
                    Editor()->GetEditPanel()->GetWindows().size() == 9;
         },
         [this] {
             ZODUD::VideoEditPanel* panel = Editor()->GetEditPanel();
             const QPoint start = panel->CellRect(0, 0).center();
             const QPoint end = panel->CellRect(1, 1).center();
             QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, start);
             QTest::mouseMove(panel, end);
             QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, end);
             ClickCenter(Editor()->GetForm()->btn_combine);
         }},
        {QStringLiteral("save-layout"), [this] { return Editor()->GetEditPanel()->GetWindows().size() == 6; },
         [this] {
             Shot(QStringLiteral("live-editor"), Editor());
             ClickCenter(Editor()->GetForm()->btn_save);
         }},
        {QStringLiteral("close-editor"), [this] { return StoredLayout() == 6; },
         [this] { ClickCenter(Editor()->findChild<QAbstractButton*>(QStringLiteral("btnClose"))); }},
        {QStringLiteral("picker-again"), [this] { return !Editor()->isVisible(); },
         [this] { ClickCenter(Page()->GetForm()->btnSelectView); }},
        {QStringLiteral("customised"),
         [this] {
             return Page()->GetLayoutPicker()->isVisible() &&
                    Page()->GetLayoutPicker()->CustomizedButton(0)->isVisible();
         },
         [this] { ClickCenter(Page()->GetLayoutPicker()->CustomizedButton(0)); }},
        {QStringLiteral("merged-shown"), [this] { return Layout() == 6; },
         [this] {
             const SplitLayout& layout = Panel()->GetSplitLayout();
             const CellRect first = *layout.GetCellRect(0);
             m_log(QStringLiteral("liveflow customised windows=%1 grid=%2x%3 first=%4,%5,%6x%7 playing=%8")
                       .arg(layout.GetCellCount())
                       .arg(layout.GetColumns())
                       .arg(layout.GetRows())
                       .arg(first.x)
                       .arg(first.y)
                       .arg(first.width)
                       .arg(first.height)
                       .arg(Playing()));
             Shot(QStringLiteral("live-customised"));
             ClickCenter(Page()->GetForm()->btnSet);
         }},
        // The settings pop-up: the video settings beside the windows, closed by its save, its hide button
        // and a press beside it.
        {QStringLiteral("settings"),
         [this] {
             return Popup()->IsAnchored() &&
                    Page()->GetConfigPanel()->GetCurrentRow() == SysConfig::RowVideo &&
                    ConfigForm()->smartreg->isVisible();
         },
         [this] {
             m_smartRule = JXCConfiguration::GetJXCConfig()->GetVideoOption().smartRule;
             Shot(QStringLiteral("live-settings"));
             WidgetClicks::ClickBox(ConfigForm()->smartreg);
             ClickCenter(ConfigForm()->btnSave);
         }},
        {QStringLiteral("settings-saved"),
         [this] {
             return !Popup()->isVisible() &&
                    JXCConfiguration::GetJXCConfig()->GetVideoOption().smartRule != m_smartRule;
         },
         [this] { ClickCenter(Page()->GetForm()->btnSet); }},
        {QStringLiteral("settings-hide"), [this] { return Popup()->IsAnchored(); },
         [this] { ClickCenter(Popup()->findChild<QPushButton*>(QStringLiteral("m_btnconfighide"))); }},
        {QStringLiteral("settings-hidden"), [this] { return !Popup()->isVisible(); },
         [this] { ClickCenter(Page()->GetForm()->btnSet); }},
        {QStringLiteral("settings-beside"), [this] { return Popup()->IsAnchored(); },
         [this] {
             // the empty start of the bar under the windows
             QWidget* bar = Page()->GetForm()->wGraphicsOperations;
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(4, bar->height() / 2));
         }},
        {QStringLiteral("settings-gone"), [this] { return !Popup()->isVisible(); },
         [this] {
             m_log(QStringLiteral("liveflow settings smartRule=%1")
                       .arg(JXCConfiguration::GetJXCConfig()->GetVideoOption().smartRule ? 1 : 0));
             // the first window's menu, as a right click on its picture pops it up
             QWidget* cell = Panel()->GetCellByIndex(0, false);
             QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
             QTest::mouseClick(cell, Qt::RightButton, Qt::NoModifier, cell->rect().center());
         }},
        {QStringLiteral("close-all-entry"),
         [] { return WidgetClicks::PopupEntry(Tr("K0842_CloseAllWindow")) != nullptr; },
         [this] {
             Shot(QStringLiteral("live-window-menu"));
             WidgetClicks::ClickPopupEntry(Tr("K0842_CloseAllWindow"));
         }},
        {QStringLiteral("closed-all"),
         [this] { return Windows() == 0 && StoredWindows() == 0 && Playing() == 0; },
         [this] {
             m_log(QStringLiteral("liveflow closed-all %1 stored=%2").arg(State()).arg(StoredWindows()));
             m_done();
         }},
    };
}

// The client started once more: the view is as the operator left it, with no window.
QList<Step> LiveViewFlow::EmptySteps()
{
    return {
        LiveViewStep(),
        {QStringLiteral("loaded"), [this] { return Page() && Page()->GetPreviewData() != nullptr; },
         [this] {
             m_log(QStringLiteral("liveflow reopened %1 stored=%2").arg(State()).arg(StoredWindows()));
             m_done();
         }},
    };
}
} // namespace

void ClickLiveViewButton(VMSMainWindow* window)
{
    // the control panel is the first tab
    ZODUD::PageTabBar* tabs = window->GetTabBar();
    if (tabs->currentIndex() != 0)
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    for (SubPreviewButton* button : window->findChildren<SubPreviewButton*>()) {
        if (button->isVisible()) {
            ClickCenter(button);
            return;
        }
    }
}

QStringList LiveTreeGroup(uint32_t groupId)
{
    PagePreview* page = Visible<PagePreview>();
    JXCGroupTreeView* tree = page ? page->GetGroupTree() : nullptr;
    const QModelIndex group = tree ? tree->IndexOfGroup(groupId) : QModelIndex();
    if (!group.isValid())
        return {};
    QStringList shown{group.data().toString()};
    for (int row = 0; row < tree->GetModel()->rowCount(group); ++row)
        shown << tree->GetModel()->index(row, 0, group).data().toString();
    return shown;
}

void RunLiveViewFlow(VMSMainWindow* window, const QString& mode,
                     const std::function<void(const QString&)>& log, const std::function<void()>& done,
                     const QString& shots)
{
    new LiveViewFlow(window, mode, log, done, shots);
}
