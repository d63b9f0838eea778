#include "SilentFlow.h"

#include "ProgramFlow.h"
#include "LiveViewFlow.h"
#include "RowIcons.h"
#include "StagedFlow.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"

#include "support/GuiGapClock.h"
#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/PageBase.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTreeModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 200;
constexpr int kOnlineLimitMs = 90000;
constexpr int kClockMs = 5;
constexpr int kOpenSettleMs = 1500;
constexpr int kAfterActionMs = 120;
constexpr int kPageSettleMs = 1500;
// A window that stays up this long is cancelled: the round goes on as an operator who closes it would.
constexpr int kWindowLifeMs = 400;
constexpr int kMaxRowIcons = 8;

struct PageEntry
{
    const char* name;
    const char* button; // the control panel's button; null for the live page
    int pageId;
};

constexpr int kIdle = 0;

const PageEntry kPages[] = {
    {"idle", nullptr, kIdle},
    {"live", nullptr, PageControlPanel::PagePreviewBase},
    {"devices", "pageDevicemanageButton", PageControlPanel::PageDevices},
    {"configuration", "pageConfigurationButton", PageControlPanel::PageConfiguration},
    {"record", "pageRecordbackupconfigButton", PageControlPanel::PageRecordManager},
    {"alarm-manager", "pageAlarmmanagerButton", PageControlPanel::PageAlarmManager},
    {"log-search", "pageAlarmlogseachButton", PageControlPanel::PageLogSearch},
    {"users", "pageUsermanageButton", PageControlPanel::PageUsers},
    {"playback", "pagePlaybackButton", PageControlPanel::PagePlayback},
    {"event-center", "pageEventCenterButton", PageControlPanel::PageAlarmCenter},
    {"emap", "pageEMMapButton", PageControlPanel::PageEMap},
    {"monitor-project", "pageMonitorProject", PageControlPanel::PageMonitorProjectId},
    {"broadcast", "pageBroadcastButton", PageControlPanel::PageBroadcastId},
    {"video-wall", "pageVideoWallButton", PageControlPanel::PageVideoWallId},
    {"people-counting", "pagePeopleCounting", PageControlPanel::PagePeopleCountingId},
    {"face-realtime", "pageFaceSmartButton", PageControlPanel::PageFaceSmart},
    {"face-search", "pageFaceSearchButton", PageControlPanel::PageFaceSearch},
    {"plates", "pageSmartLPR", PageControlPanel::PageAnprId},
    {"smart-detect", "pageSmartHumanShape", PageControlPanel::PageSmartDetect},
};

// Buttons the round leaves alone: they end the program or the page, change the window, or delete what the
// later pages need.
bool LeftAlone(const QAbstractButton* button)
{
    static const char* const kWords[] = {"close",  "exit",   "quit",   "logout", "full",    "maxi", "mini",
                                         "delete", "remove", "format", "reset",  "restore", "clear"};
    const QString name = button->objectName().toLower() + QLatin1Char(' ') + button->text().toLower();
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&name](const char* word) { return name.contains(QLatin1String(word)); });
}

class SilentFlow : public ProgramFlow
{
public:
    SilentFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done)
        : ProgramFlow(window, QStringLiteral("silentflow"), std::move(log), std::move(done), QString(), false)
    {
        ZODUD::MessageBox::SetAnswerer(
            [this](QMessageBox::Icon, const QString& title, const QString& text, int buttons) {
                const QString asked = (title + QLatin1Char(' ') + text).toLower();
                const bool refuse =
                    asked.contains(QLatin1String("delet")) || asked.contains(QLatin1String("remov")) ||
                    asked.contains(QLatin1String("format")) || asked.contains(QLatin1String("exit"));
                m_log(QStringLiteral("silentflow asked [%1] answer=%2").arg(text, refuse ? "no" : "yes"));
                if (refuse)
                    return (buttons & QMessageBox::No) ? int(QMessageBox::No) : int(QMessageBox::Cancel);
                return (buttons & QMessageBox::Yes) ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
            });
        m_clock.start();
        connect(&m_watch, &QTimer::timeout, this, [this] { CancelWindows(); });
        m_watch.start(kPollMs / 2);
        NewSteps(kPollMs, kOnlineLimitMs, [this] { m_done(); })
            ->Start({
                // the live page's tree shows the channels' states once the device is logged in
                {QStringLiteral("live-view"),
                 [this] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); },
                 [this] {
                     m_window->resize(1600, 900);
                     ClickLiveViewButton(m_window);
                 }},
                {QStringLiteral("online"), [this] { return AllOnline(); },
                 [this] { m_log(QStringLiteral("silentflow online channels=%1").arg(m_channels)); }},
                {QStringLiteral("silent"), [] { return QFile::exists(StagedFlow::DataFile("silent-now")); },
                 [this] { RunPages(); }},
            });
    }

private:
    bool AllOnline()
    {
        PagePreview* page = Visible<PagePreview>();
        JXCGroupTreeView* tree = page ? page->GetGroupTree() : nullptr;
        if (!tree)
            return false;
        const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        m_channels = tree->GetModel()->rowCount(group);
        for (int row = 0; row < m_channels; ++row) {
            if (tree->GetModel()->NodeByIndex(tree->GetModel()->index(row, 0, group))->GetChnStatus() != 1)
                return false;
        }
        return m_channels > 0;
    }

    // Windows other than the main one (dialogs, menus, file choosers) are cancelled once they have been up
    // a while; a modal one ends its loop.
    void CancelWindows()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == m_window || !top->isVisible() || top->inherits("QSplashScreen") ||
                top->inherits("JXCSplash")) {
                m_seen.remove(top);
                continue;
            }
            if (!m_seen.contains(top)) {
                m_seen.insert(top, m_clock.elapsed());
                continue;
            }
            if (m_clock.elapsed() - m_seen.value(top) < kWindowLifeMs)
                continue;
            m_seen.remove(top);
            m_log(QStringLiteral("silentflow cancel %1").arg(QLatin1String(top->metaObject()->className())));
            const QString was = m_action;
            m_action = QStringLiteral("cancel:") + QLatin1String(top->metaObject()->className());
            if (auto* frameless = qobject_cast<ZODUD::FrameLessDialog*>(top))
                frameless->reject();
            else if (auto* dialog = qobject_cast<QDialog*>(top))
                dialog->reject();
            else
                top->close();
            m_action = was;
        }
    }

    QWidget* PageWidget(const PageEntry& entry) const
    {
        if (entry.pageId == PageControlPanel::PagePreviewBase)
            return Visible<PagePreview>();
        return m_window->GetPageById(entry.pageId);
    }

    static QModelIndex FirstLeaf(QAbstractItemModel* model, const QModelIndex& parent)
    {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->rowCount(index) == 0)
                return index;
            const QModelIndex leaf = FirstLeaf(model, index);
            if (leaf.isValid())
                return leaf;
        }
        return {};
    }

    // The first channel of every tree opened (double-click) and ticked; the icons of every table's first row.
    int Choose(QWidget* page)
    {
        int actions = 0;
        for (QTreeView* tree : page->findChildren<QTreeView*>()) {
            if (!tree->isVisible() || !tree->model())
                continue;
            tree->expandAll();
            const QModelIndex leaf = FirstLeaf(tree->model(), QModelIndex());
            if (!leaf.isValid())
                continue;
            Timed(QStringLiteral("tree:") + leaf.data().toString(), [&] {
                ClickRow(tree, leaf, true);
                if (leaf.flags() & Qt::ItemIsUserCheckable)
                    ClickCheck(tree, leaf);
            });
            ++actions;
            QTest::qWait(kAfterActionMs);
        }
        for (QTableView* table : page->findChildren<QTableView*>()) {
            if (!table->isVisible() || !table->model() || table->model()->rowCount() == 0 ||
                !qobject_cast<VMSDelegate*>(table->itemDelegate()))
                continue;
            ClickRow(table, table->model()->index(0, 0));
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                for (int action = 0; action < kMaxRowIcons; ++action) {
                    // the page may have rebuilt its table meanwhile
                    if (!table->isVisible() || table->model()->rowCount() == 0)
                        break;
                    bool clicked = false;
                    Timed(QStringLiteral("row-icon:%1").arg(action),
                          [&] { clicked = ClickRowIcon(table, table->model()->index(0, column), action); });
                    if (clicked) {
                        ++actions;
                        QTest::qWait(kAfterActionMs);
                    }
                }
            }
        }
        return actions;
    }

    void ShowLiveBars(QWidget* page)
    {
        auto* live = qobject_cast<PagePreview*>(page);
        PreviewCellPanel* panel = live ? live->GetVideoPanel() : nullptr;
        if (!panel)
            return;
        for (int i = 0; i < panel->GridCount(); ++i) {
            if (PreviewCell* cell = panel->LiveCell(i))
                cell->ShowToolBar(true);
        }
    }

    // Runs one action and keeps the slowest of the page: the time the GUI thread spent in it (a dialog's
    // own loop counts too, but lets the clock tick).
    template <class Action> void Timed(const QString& name, Action action)
    {
        QElapsedTimer spent;
        spent.start();
        m_action = QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
        action();
        // what the event loop does next (answers, repaints) still belongs to this action
        m_action = QStringLiteral("after:") + QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
        if (spent.elapsed() > m_slowestMs) {
            m_slowestMs = spent.elapsed();
            m_slowest = name;
        }
    }

    int PressAll(QWidget* page)
    {
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled() && !LeftAlone(button))
                buttons.append(button);
        }
        int pressed = 0;
        for (const QPointer<QAbstractButton>& button : buttons) {
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            Timed(button->objectName().isEmpty() ? QLatin1String(button->metaObject()->className())
                                                 : button->objectName(),
                  [&button] { ClickCenter(button); });
            ++pressed;
            QTest::qWait(kAfterActionMs);
        }
        return pressed;
    }

    void RunPages()
    {
        m_window->resize(1600, 900);
        for (const PageEntry& entry : kPages) {
            m_action = QStringLiteral("between");
            GuiGapClock clock(kClockMs, &m_action);
            bool shown = true;
            m_slowestMs = 0;
            m_slowest.clear();
            if (entry.pageId == kIdle) {
            } else if (!entry.button) {
                Timed(QStringLiteral("open"), [this] { ClickLiveViewButton(m_window); });
            } else {
                auto* button = m_window->findChild<QAbstractButton*>(QLatin1String(entry.button));
                shown = button && !button->isHidden();
                if (shown)
                    Timed(QStringLiteral("open"), [button] { ClickCenter(button); });
            }
            QTest::qWait(kOpenSettleMs);
            // the idle entry only lets the clock run: the machine's own gaps, to read the others against
            QWidget* page = shown && entry.pageId != kIdle ? PageWidget(entry) : nullptr;
            int pressed = 0;
            if (page) {
                pressed += Choose(page);
                Timed(QStringLiteral("live-bars"), [this, page] { ShowLiveBars(page); });
                pressed += PressAll(page);
            }
            QTest::qWait(kPageSettleMs);
            m_log(QStringLiteral("silentflow page=%1 shown=%2 gap=%3 ticks=%4 pressed=%5 slowest=%6 "
                                 "slowest-ms=%7 during=%8")
                      .arg(QLatin1String(entry.name))
                      .arg(page ? 1 : 0)
                      .arg(clock.Longest())
                      .arg(clock.Ticks())
                      .arg(pressed)
                      .arg(m_slowest.isEmpty()
                               ? QStringLiteral("-")
                               : QString(m_slowest).replace(QLatin1Char(' '), QLatin1Char('_')))
                      .arg(m_slowestMs)
                      .arg(clock.During()));
        }
        m_log(QStringLiteral("silentflow done"));
        m_done();
    }

    QTimer m_watch;
    QElapsedTimer m_clock;
    QHash<QWidget*, qint64> m_seen;
    int m_channels = 0;
    QString m_slowest;
    qint64 m_slowestMs = 0;
    QString m_action; // what the round does now, for the clock
};
} // namespace

void RunSilentFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                   const std::function<void()>& done)
{
    new SilentFlow(window, log, done);
}
