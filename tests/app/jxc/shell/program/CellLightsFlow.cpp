/*
 * Drives the whistle button of the first preview window through two channels as a list of steps,
 * each pairing a readiness condition with an action that runs once it holds. The small getters
 * look the widgets up afresh on every call, because the page, window and tool bar may not exist
 * yet when the steps are built. Each channel goes through the same path: drag its tree row, wait
 * for playback, hover, wait for the button, press. Notices collect in m_told, which is emptied
 * before each press, so what it holds afterwards belongs to that press.
 */
#include "CellLightsFlow.h"

#include "PlayingCells.h"
#include "ProgramFlow.h"
#include "TreeRowDrop.h"

#include "group/JXCGroupTreeView.h"
#include "preview/tree/GroupChanWidget.h"
#include "smart/detect/PageSmartDetect.h"
#include "smart/preview/SmartPreviewWidget.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTreeModel.h"

#include <QCursor>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// GroupRow() accepts the default group only with exactly this many rows, so a half-filled tree
// keeps the steps waiting.
constexpr int kChannels = 4;

class CellLightsFlow : public ProgramFlow
{
public:
    CellLightsFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
                   QString shots)
        : ProgramFlow(window, QStringLiteral("lightsflow"), std::move(log), std::move(done), std::move(shots))
    {
        // Connected before the steps start, so that no notice of the run is missed; title and text
        // become one entry.
        connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
                [this](const QString& title, const QString& text, int) { m_told << title + QLatin1Char(' ') + text; });
        RunSteps(Steps(), kPollMs, kStepLimitMs, QStringLiteral("lights-stuck"));
    }

private:
    PageSmartDetect* Page() const { return Visible<PageSmartDetect>(); }
    // Null until the page is visible, and Window() and Bar() pass that null on. Tree() has no such
    // check, so conditions test Page() before they touch the tree.
    PreviewCellPanel* Cells() const { return Page() ? Page()->GetPreview()->GetCellPanel() : nullptr; }
    PreviewCell* Window() const { return Cells() ? Cells()->LiveCell(0) : nullptr; }
    JXCGroupTreeView* Tree() const { return Page()->GetPreview()->GetGroupChanWidget()->GetTree(); }
    QModelIndex GroupRow() const
    {
        const QModelIndex row = Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return Tree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    // Channels count from 1 and rows from 0: channel 2 is row 1 under the group.
    QModelIndex ChannelRow(int n) const { return Tree()->GetModel()->index(n - 1, 0, GroupRow()); }
    SubWinToolbar* Bar() const { return Cells() ? Cells()->GetToolBar() : nullptr; }
    QToolButton* Whistle() const { return Bar() ? Bar()->Button(TOOL_WHISTLE) : nullptr; }
    // The first window plays channel n.
    bool Playing(int n) const
    {
        // Both tests are needed: when channel 2 is dropped on a window still playing channel 1,
        // the cell may be working while the channel number is still the old one. A non-null
        // Window() also means Cells() is non-null.
        return Window() && Window()->Channel().channelIndex == static_cast<uint32_t>(n) &&
               Cells()->IsCellWorking(0);
    }
    // The whistle button offered on the first window, the bar lying there.
    bool WhistleOffered() const
    {
        // The bar is fetched from the panel and not from a window, so its parent tells which
        // window it lies on at the moment.
        return Bar() && Bar()->isVisible() && Bar()->parentWidget() == Window() && Whistle()->isVisible();
    }
    // -1 stands for no window, which keeps it apart from any wait for state 1.
    int WhistleState() const { return Window() ? Window()->GetPreviewCtrl()->GetPreviewState()->whistle : -1; }
    QString State() const override
    {
        // Must work at any stage of the run, hence the guard before every lookup.
        return QStringLiteral("page=%1 working=%2 channel=%3 bar=%4 whistle=%5 checked=%6 state=%7 told=%8")
            .arg(Page() ? 1 : 0)
            .arg(Cells() && Cells()->IsCellWorking(0))
            .arg(Window() ? static_cast<int>(Window()->Channel().channelIndex) : -1)
            .arg(Bar() && Bar()->isVisible())
            .arg(Whistle() && Whistle()->isVisible())
            .arg(Whistle() && Whistle()->isChecked())
            .arg(WhistleState())
            .arg(m_told.size());
    }
    // The pointer leaves the windows for the tree, then comes over the first window: its bar shows.
    void Hover()
    {
        // Moving away first makes the second move a real entry into the window; a pointer already
        // resting there would give no enter event.
        QCursor::setPos(Tree()->viewport()->mapToGlobal(Tree()->viewport()->rect().center()));
        QCursor::setPos(Window()->mapToGlobal(QPoint(Window()->width() / 2, Window()->height() / 3)));
        HoverCell(m_window, Window());
    }
    Step DragChannel(int n)
    {
        // n is captured by value because both lambdas run long after this function has returned.
        return {QStringLiteral("drag-channel-%1").arg(n),
                [this, n] { return Page() && GroupRow().isValid() && TreeRowDrop::Ready(Tree(), ChannelRow(n), Cells()); },
                [this, n] {
                    const bool dropped = TreeRowDrop::Drag(Tree(), ChannelRow(n), Cells());
                    m_log(QStringLiteral("lightsflow dragged channel=%1 dropped=%2").arg(n).arg(dropped));
                }};
    }
    Step Offered(int n)
    {
        return {QStringLiteral("offered-%1").arg(n), [this] { return WhistleOffered(); },
                [this, n] {
                    // The light button is only logged, while the step itself waits for the whistle
                    // button alone.
                    m_log(QStringLiteral("lightsflow offered channel=%1 whistle=1 light=%2 checked=%3")
                              .arg(n)
                              .arg(Bar()->Button(TOOL_WARNING_LIGHT)->isVisible())
                              .arg(Whistle()->isChecked()));
                    // Cleared before the click, not after: the wait for a refusal ends on the
                    // first notice, and an older one would end it too early.
                    m_told.clear();
                    ClickCenter(Whistle());
                }};
    }

    QList<Step> Steps()
    {
        return {
            OpenPageStep(QStringLiteral("pageSmartHumanShape")),
            {QStringLiteral("show-channel"), [this] { return Page() && GroupRow().isValid(); },
             [this] {
                 // The group is opened and its first channel brought into view here, since the
                 // drags that follow start from rows on the screen.
                 Tree()->expand(GroupRow());
                 Tree()->scrollTo(ChannelRow(1));
             }},
            DragChannel(1),
            {QStringLiteral("playing-1"), [this] { return Playing(1); }, [this] { Hover(); }},
            // the device's channels have their lights: the bar offers the whistle, and the press turns it on
            Offered(1),
            {QStringLiteral("whistle-on"), [this] { return WhistleState() == 1 && Whistle()->isChecked(); },
             [this] {
                 // Reached only when the preview state and the button agree that the whistle is
                 // on, so the picture and the log show a settled result.
                 Shot(QStringLiteral("lights-whistle-on"));
                 m_log(QStringLiteral("lightsflow whistle channel=1 checked=%1 told=%2")
                           .arg(Whistle()->isChecked())
                           .arg(m_told.size()));
             }},
            DragChannel(2),
            {QStringLiteral("playing-2"), [this] { return Playing(2); }, [this] { Hover(); }},
            // channel 2 refuses: the press is told as a failure and the button shows the whistle off
            Offered(2),
            {QStringLiteral("refused"), [this] { return !m_told.isEmpty() && !Whistle()->isChecked(); },
             [this] {
                 // The notice texts are joined with a bar into one log line, after both a notice
                 // has come and the button is unchecked.
                 m_log(QStringLiteral("lightsflow refused channel=2 checked=%1 state=%2 told=[%3]")
                           .arg(Whistle()->isChecked())
                           .arg(WhistleState())
                           .arg(m_told.join(QLatin1Char('|'))));
                 // Last action of the last step: done is called after everything has been logged.
                 m_done();
             }},
        };
    }

    QStringList m_told; // notices since the last press
};
} // namespace

void RunCellLightsFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                       const std::function<void()>& done, const QString& shots)
{
    // The constructor starts the steps itself, so the pointer is not needed here.
    new CellLightsFlow(window, log, done, shots);
}
