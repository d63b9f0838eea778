/*
 * Walks the record page through mouse and keyboard input, as a list of steps that each pair a
 * readiness test with an action. A test usually looks for the visible result of the step before,
 * so the order of the list is also the order of dependencies. The path runs from opening the page
 * to editing one channel's schedule on the device tab, saving, renaming the default group, saving
 * again and looking at the record-server tab. Notices gathered in m_notices tell the steps when a
 * save has succeeded.
 */
#include "RecordFlow.h"

#include "ProgramFlow.h"

#include "record/RecordManager.h"
#include "record/RecordScheduleDev.h"
#include "record/WeekScheduleGrid.h"
#include "record/setTimePeriod.h"
#include "shell/VMSMainWindow.h"

#include "ui_RecordManager.h"

#include "support/WidgetClicks.h"

#include "StagedFlow.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "Plimsa/CTimeLineWidget.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QList>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTimeEdit>
#include <QTimer>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 30000;
constexpr int kChannels = 4;
constexpr int kMonday = 1;

class RecordFlow : public ProgramFlow
{
public:
    RecordFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
               QString shots)
        : ProgramFlow(window, QStringLiteral("recordflow"), std::move(log), std::move(done), std::move(shots),
                      false)
    {
        // The steps and the notice connection must both be in place before RunSteps: it is handed
        // m_steps, and the save steps depend on notices already being collected.
        BuildSteps();
        connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
                [this](const QString& title, const QString& text, int level) {
                    m_notices << QStringLiteral("%1|%2|%3").arg(title, text).arg(level);
                    m_log(QStringLiteral("recordflow notice [%1] [%2] level=%3").arg(title, text).arg(level));
                });
        // The closing callback takes a picture named record-stuck and still calls m_done, so the
        // run ends on that path too.
        RunSteps(m_steps, kPollMs, kStepLimitMs, [this] {
            SettledShot(QStringLiteral("record-stuck"), m_window);
            m_done();
        });
    }

private:
    // Looked up anew on each call and null while no such page is visible. Tree and DeviceEditor
    // dereference it unchecked, so a step may use them only after the page is known to be up.
    RecordManager* Page() const { return Visible<RecordManager>(); }
    GroupTreeView* Tree() const { return Page()->Form()->m_GroupTreeView; }
    RecordScheduleDev* DeviceEditor() const { return Page()->Form()->m_tabDevRecordSchedule; }

    // The channel rows of the default group (the first group), by their text.
    QModelIndex ChannelRow(GroupTreeView* tree, const QString& text) const
    {
        return StagedFlow::ChildRow(tree->getModel(), text);
    }
    // Pads the number to two digits, so 4 gives "Channel 04". ChannelRow searches by this text, so
    // it has to match the names in the tree.
    static QString ChannelName(int number)
    {
        return QStringLiteral("Channel %1").arg(number, 2, 10, QLatin1Char('0'));
    }

    // Counts over the whole run, because m_notices is never cleared. The first save is therefore
    // awaited with a count of 1 and the second with a count of 2.
    int Notices(const QString& part) const
    {
        int count = 0;
        for (const QString& notice : m_notices)
            count += notice.contains(part) ? 1 : 0;
        return count;
    }

    void BuildSteps();

    QList<Step> m_steps;
    QStringList m_notices;
    // ID of the fetched default group. Zero means it was not obtained, and the second save then
    // stays blocked.
    uint32_t m_renamed = 0;
    QElapsedTimer m_settle;
};

void RecordFlow::BuildSteps()
{
    // Uses the client's own translated text, so matching works in the running language. The
    // lambdas capture it by value because they outlive this function inside m_steps.
    const QString saved = QCoreApplication::translate("QObject", "K0646_SaveSuccess");
    m_steps = {
        {QStringLiteral("record-button"), [] { return true; },
         [this] {
             m_window->resize(1600, 900);
             ClickCenter(
                 m_window->findChild<QAbstractButton*>(QStringLiteral("pageRecordbackupconfigButton")));
         }},
        // The server stores the device's channels into the default group once the device is logged in.
        {QStringLiteral("device-tab"),
         [this] {
             return Page() && Page()->IsReady() && ChannelRow(Tree(), ChannelName(kChannels)).isValid();
         },
         [this] {
             // tabRect is in the tab bar's coordinates, so the click goes to the bar and not to
             // the tab widget.
             QTabBar* bar = Page()->Form()->m_tabWidgetSchedule->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                               bar->tabRect(RecordManager::DeviceTab).center());
         }},
        {QStringLiteral("channel-1"),
         [this] { return Page()->Form()->m_tabWidgetSchedule->currentIndex() == RecordManager::DeviceTab; },
         [this] { ClickRow(Tree(), ChannelRow(Tree(), ChannelName(1))); }},
        {QStringLiteral("monday"), [this] { return Page()->LoadedSchedule() != nullptr; },
         [this] {
             SettledShot(QStringLiteral("record-device-loaded"), m_window);
             // The column button for Monday is what brings up the period dialog that the next step
             // waits for.
             ClickCenter(DeviceEditor()->Grid()->Button(WeekScheduleGrid::DrawColumn, kMonday));
         }},
        {QStringLiteral("periods"), [] { return Visible<setTimePeriod>() != nullptr; },
         [this] {
             setTimePeriod* dialog = Visible<setTimePeriod>();
             // The dialog takes the keyboard as a window manager would give it (offscreen has none).
             QApplication::setActiveWindow(dialog);
             // Edit indexes start at 0 while the log and the check box names count from 1, so
             // index 1 is the row of checkBox_detect2. The six digits are hours, minutes and
             // seconds: 133000 is 13:30:00.
             TypeTime(dialog->BeginEdit(0), QStringLiteral("080000"));
             TypeTime(dialog->EndEdit(0), QStringLiteral("120000"));
             TypeTime(dialog->BeginEdit(1), QStringLiteral("133000"));
             TypeTime(dialog->EndEdit(1), QStringLiteral("180000"));
             for (const char* name : {"checkBox_detect2", "checkBox_alarm2", "checkBox_tuesday",
                                      "checkBox_wednesday", "checkBox_thursday", "checkBox_friday"})
                 ClickBox(dialog->findChild<QCheckBox*>(QLatin1String(name)));
             // Row 1 keeps the Common tick of the period it was loaded from.
             m_log(QStringLiteral("recordflow rows begin1=%1 end1=%2 begin2=%3 end2=%4 days=%5")
                       .arg(dialog->BeginEdit(0)->time().toString(), dialog->EndEdit(0)->time().toString(),
                            dialog->BeginEdit(1)->time().toString(), dialog->EndEdit(1)->time().toString())
                       .arg(dialog->CheckedDays()));
             SettledShot(QStringLiteral("record-time-period"), dialog);
             ClickCenter(dialog->findChild<QAbstractButton*>(QStringLiteral("btn_ok")));
         }},
        {QStringLiteral("save"),
         [this] {
             // Waits until the dialog is gone and the grid shows the new period. Marks are per
             // minute of the day: 08:00 is 8 * 60 = 480 and must be marked, while 479 (07:59) must
             // not, which proves the typed start replaced the loaded one.
             return !Visible<setTimePeriod>() &&
                    DeviceEditor()->Grid()->Line(kMonday, 0)->Marks().IsMarked(480) &&
                    !DeviceEditor()->Grid()->Line(kMonday, 0)->Marks().IsMarked(479);
         },
         [this] {
             SettledShot(QStringLiteral("record-device-edited"), m_window);
             ClickCenter(Page()->Form()->m_buttonsave);
         }},
        // Another client renames the default group: the page rebuilds its tree and keeps the channel.
        {QStringLiteral("group-change"), [this, saved] { return Notices(saved) >= 1; },
         [this] {
             m_log(QStringLiteral("recordflow device-tab copy-shown=%1")
                       .arg(Page()->Form()->m_btnCopyTo->isVisible() ? 1 : 0));
             // The RefPtr keeps the group alive for this action; record below is only a borrowed
             // view of the same object.
             RefPtr<IVMSData> group(
                 JXCGetVMSObject(StagedFlow::Server(), VMS_OBJ_GRP, IVMSDataGRP::kDefaultGroupId));
             m_renamed = group ? group->GetID() : 0;
             if (auto* record = dynamic_cast<IVMSDataGRP*>(group.get())) {
                 record->SetName(QStringLiteral("Yard"));
                 m_log(QStringLiteral("recordflow group renamed=%1")
                           .arg(JXCModifyGroup(StagedFlow::Server(), record) == 0 ? 1 : 0));
             }
             // Starts the wait for the page to take in the change. The next test checks m_renamed
             // first, so elapsed is not read before this start.
             m_settle.start();
         }},
        {QStringLiteral("save-again"), [this] { return m_renamed != 0 && m_settle.elapsed() > 1500; },
         [this] {
             // Read from the tree after the settling time, since indexes from before a rebuild
             // would no longer be valid. The logged text shows whether the channel is still the
             // current row.
             const QModelIndex current = Tree()->currentIndex();
             m_log(
                 QStringLiteral("recordflow after-group-change current=[%1]").arg(current.data().toString()));
             SettledShot(QStringLiteral("record-after-group-change"), m_window);
             ClickCenter(Page()->Form()->m_buttonsave);
         }},
        {QStringLiteral("server-tab"), [this, saved] { return Notices(saved) >= 2; },
         [this] {
             QTabBar* bar = Page()->Form()->m_tabWidgetSchedule->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                               bar->tabRect(RecordManager::RecordServerTab).center());
         }},
        {QStringLiteral("server-copy"),
         [this] {
             return Page()->Form()->m_tabWidgetSchedule->currentIndex() == RecordManager::RecordServerTab;
         },
         [this] {
             // The same visibility is logged on the device tab, so the two lines can be compared.
             // As the last step, this one ends the run itself.
             m_log(QStringLiteral("recordflow server-tab copy-shown=%1")
                       .arg(Page()->Form()->m_btnCopyTo->isVisible() ? 1 : 0));
             m_done();
         }},
    };
}
} // namespace

void RunRecordFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                   const std::function<void()>& done, const QString& shots)
{
    // The constructor starts the run, so the pointer is not needed here.
    new RecordFlow(window, log, done, shots);
}
