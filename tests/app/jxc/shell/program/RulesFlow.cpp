/*
 * Sets up an alarm rule through the client's own pages and then watches what the rule does.
 * Steps() holds the whole path: a sound file and the mail settings are stored first, then the
 * motion rule gets its sound, mail and preview actions, is saved, and the preview window is
 * switched on. Each step's test looks for the result of an earlier one in the widgets, models or
 * configuration. Results that arrive by signal land in m_saved and m_mailResult, where 1 means
 * nothing has come yet. An application-wide event filter answers the file dialog beside the step
 * list, and a replacement sound clip logs playback.
 */
#include "RulesFlow.h"

#include "FileDialogAnswerer.h"
#include "ProgramFlow.h"
#include "PlayingCells.h"

#include "support/PaintedChecks.h"
#include "support/WidgetClicks.h"

#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/preview/AlarmPreview.h"
#include "eventcenter/rules/EventConfigModel.h"
#include "eventcenter/rules/EventManager.h"
#include "eventcenter/rules/PageEventLinkage.h"
#include "settings/HostedPages.h"
#include "settings/PageCommonSettings.h"
#include "settings/config/AlarmConfig.h"
#include "settings/config/SysConfig.h"
#include "shell/CVMSApplication.h"
#include "shell/VMSFacility.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "ui_SysConfig.h"

#include "Dovrel/IVMSEventDEV.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/SoundPlayer.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/autoFitCheckBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 60000;
constexpr int kDialogMs = 300;

using Step = FlowSteps::Step;
using WidgetClicks::ClickBox;
using WidgetClicks::ClickBranch;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickCheck;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

// Looks keys up in the "QObject" context, so the result can be compared with text on screen. When
// no translation is loaded, Qt returns the key itself.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The client's sound seam, answered by a clip that tells what it is asked.
class LoggedClip : public SoundClip
{
public:
    LoggedClip(QString path, std::function<void(const QString&)> log)
        : m_path(std::move(path)), m_log(std::move(log))
    {
    }
    // The loop count is only logged. The clip never finishes by itself: it counts as playing from
    // here until Stop is called.
    void Play(int loops) override
    {
        m_playing = true;
        m_log(QStringLiteral("rulesflow sound play file=[%1] loops=%2").arg(m_path).arg(loops));
    }
    void Stop() override
    {
        m_playing = false;
        m_log(QStringLiteral("rulesflow sound stop file=[%1]").arg(m_path));
    }
    // True before the first Play as well, because m_playing starts out false.
    bool IsFinished() const override { return !m_playing; }

private:
    QString m_path;
    std::function<void(const QString&)> m_log;
    bool m_playing = false;
};

// Waits are expressed as step tests, while the file dialog, the mail result and the save result
// come in through callbacks that work on the same members.
class RulesFlow : public ProgramFlow
{
public:
    RulesFlow(VMSMainWindow* window, std::function<QString(const QString&)> option,
              std::function<void(const QString&)> log, std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("rulesflow"), std::move(log), std::move(done), std::move(shots),
                      false),
          m_option(std::move(option)), m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("rules-stuck")))
    {
        // The factory is set for the whole program and captures this flow, so the flow must live
        // as long as sounds can be requested. It has to be installed before the steps start, so
        // that clips made during the run are the logging ones.
        SoundPlayer::SetClipFactory([this](const QString& path) { return new LoggedClip(path, m_log); });
        // The filter sits on the application because the file dialog is created inside the client,
        // and the flow has no pointer to it beforehand.
        qApp->installEventFilter(this);
        IVMSLinkAgeManager* manager = CVMSApplication::GetApp()->GetFacility()->GetLinkAgeManager();
        // Keeps the code for the "mailed" step and logs the time since m_clock was started in
        // "preview-on".
        connect(manager, &IVMSLinkAgeManager::SignalEmailResult, this, [this](int code) {
            m_mailResult = code;
            m_log(QStringLiteral("rulesflow mail result=%1 ms=%2").arg(code).arg(m_clock.elapsed()));
        });
        m_steps->Start(Steps());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the application passes through here, so anything other than a file dialog
        // being shown falls straight through.
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            const QString path = Sound();
            // Typing waits 300 ms so that the dialog is up first. The dialog is the timer's
            // context object, so the call is dropped if the dialog is destroyed sooner. A timer
            // also fires inside a modal loop, where the click that opened the dialog may not have
            // returned yet.
            QTimer::singleShot(kDialogMs, dialog, [dialog, path] { TypeIntoFileDialog(dialog, path); });
        }
        // False lets the event continue, so the filter observes without changing what the client
        // receives.
        return false;
    }

private:
    // Built with a forward slash. The sound table shows the path with native separators while the
    // configuration holds it in this form, which is why the two tests on it differ.
    QString Sound() const { return m_option(QStringLiteral("rulesdir")) + QStringLiteral("/alarm.wav"); }
    PageCommonSettings* Settings() const { return m_window->GetControlPanel()->GetSettingsContainer(); }
    Ui::SysConfig* Form() const { return Settings()->GetSysConfig()->GetForm(); }
    AlarmConfig* Sounds() const
    {
        return dynamic_cast<AlarmConfig*>(Settings()->GetSysConfig()->GetPage(SysConfig::RowAlarmSound));
    }
    // Null while the hosted page does not exist or is of another type. The helpers that can run
    // early test for this; later steps rely on "open-group" having seen the page.
    EventManager* Rules() const
    {
        return qobject_cast<EventManager*>(Settings()->GetHostedPage(HostedPage::AlarmRules));
    }
    JXCConfiguration* Config() const { return JXCConfiguration::GetJXCConfig(); }
    // The first channel of the linkage editor's preview tree (the camera's only one).
    QModelIndex PreviewChannel() const
    {
        const QAbstractItemModel* model = Rules()->Linkage()->PreviewTree()->model();
        // Top-level rows without children are passed over, and the first child of the first row
        // that has any is taken. With no such row the result is an invalid index, and the caller
        // then leaves the preview tree alone.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex device = model->index(row, 0);
            if (model->rowCount(device) > 0)
                return model->index(0, 0, device);
        }
        return QModelIndex();
    }
    // The search is limited to the dock, so a check box of that name elsewhere is not picked up.
    // Null when the dock or the box is missing.
    QCheckBox* PreviewSwitch() const
    {
        auto* dock = m_window->findChild<QDockWidget*>(QStringLiteral("EventDock"));
        return dock ? dock->findChild<QCheckBox*>(QStringLiteral("btnalarmpreview")) : nullptr;
    }
    // The first top-level row of the group tree. It is invalid while the page, its model or its
    // rows are missing, so it serves as a readiness test too.
    QModelIndex GroupNode() const
    {
        QStandardItemModel* model = Rules() ? Rules()->GroupTree()->getModel() : nullptr;
        return model && model->rowCount() > 0 ? model->index(0, 0) : QModelIndex();
    }
    // Finds the rule by its event code and returns its row in the rule model, not in the sorted
    // table; ViewIndex converts between the two. Returns -1 when the model is missing or no row
    // carries the code.
    int MotionRow() const
    {
        EventConfigModel* model = Rules() ? Rules()->RuleModel() : nullptr;
        for (int row = 0; model && row < model->GetRowCount(); ++row) {
            const auto* rule = dynamic_cast<const IVMSEventCFG*>(model->GetRowData(row));
            if (rule && rule->GetEvent() == 0x03010002)
                return row;
        }
        return -1;
    }
    // The pointer belongs to the model and is looked up again on each call, so no step holds one
    // across a change of the rows.
    const IVMSEventCFG* MotionRule() const
    {
        const int row = MotionRow();
        return row < 0 ? nullptr : dynamic_cast<const IVMSEventCFG*>(Rules()->RuleModel()->GetRowData(row));
    }
    // The row's place in the table as it is sorted now.
    QModelIndex ViewIndex(int row, int column) const
    {
        QTableView* table = Rules()->RuleTable();
        const QModelIndex source = Rules()->RuleModel()->index(row, column);
        // Compares displayed text, in the wanted column and in the name column, because the
        // table's model can hold the rows in another order. If source row 5 is shown at the top,
        // the result is row 0 of the table's model. Rows equal in both texts resolve to the first
        // one shown, and no match gives an invalid index.
        for (int shown = 0; shown < table->model()->rowCount(); ++shown) {
            const QModelIndex candidate = table->model()->index(shown, column);
            if (candidate.data(Qt::DisplayRole) == source.data(Qt::DisplayRole) &&
                table->model()->index(shown, EventConfigModel::ColName).data() ==
                    Rules()->RuleModel()->index(row, EventConfigModel::ColName).data())
                return candidate;
        }
        return QModelIndex();
    }
    // Replaces the field's content as a user would: click for focus, select everything, delete,
    // then type. An empty text therefore leaves the field cleared.
    void Type(QLineEdit* field, const QString& text)
    {
        ClickCenter(field);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        for (const QChar c : text) {
            // For the mail subject used below, the five letters and the space go through
            // keyClicks, and the two remaining characters take the path with hand-made events.
            if (c.unicode() < 0x80) {
                QTest::keyClicks(field, QString(c));
                continue;
            }
            // Characters beyond ASCII arrive as text, the way an input method hands them over.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            // sendEvent delivers before it returns, so an event on the stack is enough.
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &release);
        }
    }
    // Every part is guarded because this can be asked for before the page exists. In that case it
    // reads rules=0 rows=-1 motion=-1 popup=0.
    QString State() const override
    {
        return QStringLiteral("rules=%1 rows=%2 motion=%3 popup=%4")
            .arg(Rules() && Rules()->isVisible() ? 1 : 0)
            .arg(Rules() && Rules()->RuleModel() ? Rules()->RuleModel()->GetRowCount() : -1)
            .arg(MotionRow())
            .arg(Rules() && Rules()->Linkage()->isVisible() ? 1 : 0);
    }

    // Each entry is a name, a test and an action. The tests dereference what earlier steps brought
    // up, so moving an entry forward can make its test run into a null page.
    QList<Step> Steps()
    {
        return {
            {QStringLiteral("open-configuration"),
             [this] {
                 return m_window->GetControlPanel()->findChild<NavigationButton*>(
                     QStringLiteral("pageConfigurationButton"));
             },
             [this] {
                 m_window->GetTabWidget()->setCurrentIndex(0);
                 ClickCenter(m_window->GetControlPanel()->findChild<NavigationButton*>(
                     QStringLiteral("pageConfigurationButton")));
             }},
            {QStringLiteral("alarm-sounds"), [this] { return Form()->listWidget->isVisible(); },
             [this] {
                 ClickRow(Form()->listWidget,
                          Form()->listWidget->model()->index(SysConfig::RowAlarmSound, 0));
             }},
            {QStringLiteral("choose-sound"),
             [this] {
                 // The button is checked for null before its visibility, since the sound page or
                 // its row widget may not exist yet.
                 return Sounds() && Sounds()->RowButton(0, AlarmConfig::ColChoose) &&
                        Sounds()->RowButton(0, AlarmConfig::ColChoose)->isVisible();
             },
             [this] { ClickCenter(Sounds()->RowButton(0, AlarmConfig::ColChoose)); }},
            {QStringLiteral("save-sound"),
             [this] {
                 // The chosen path must appear in row 0 of the table before saving, which shows
                 // that the file dialog was answered and its result taken over.
                 return Form()->tvAlarmOption->model()->index(0, AlarmConfig::ColFile).data().toString() ==
                        QDir::toNativeSeparators(Sound());
             },
             [this] { ClickCenter(Form()->btnSave); }},
            {QStringLiteral("email-page"),
             [this] { return QString::fromUtf8(Config()->GetAlarmOption().GetAlarmSound(1)) == Sound(); },
             [this] {
                 // Reached only when the stored option for sound 1 equals the chosen path, so the
                 // page is not left before the save has arrived in the configuration.
                 ClickRow(Form()->listWidget, Form()->listWidget->model()->index(SysConfig::RowEmail, 0));
             }},
            {QStringLiteral("email-fields"), [this] { return Form()->smtpAddr->isVisible(); },
             [this] {
                 Type(Form()->smtpAddr, QStringLiteral("127.0.0.1"));
                 // Encryption is used only when the option smtptls is exactly "1". The casts give
                 // both branches of the conditional one common type.
                 ClickCenter(m_option(QStringLiteral("smtptls")) == QLatin1String("1")
                                 ? static_cast<QWidget*>(Form()->smartTLS)
                                 : static_cast<QWidget*>(Form()->noEncrypt));
                 // Type accepts only a QLineEdit, so the port is handled here. The old number is
                 // selected first, and the typed digits replace it.
                 ClickCenter(Form()->port);
                 Form()->port->selectAll();
                 QTest::keyClicks(Form()->port, m_option(QStringLiteral("smtpport")));
                 Type(Form()->user, m_option(QStringLiteral("smtpuser")));
                 Type(Form()->password, m_option(QStringLiteral("smtppass")));
                 Type(Form()->sender, QStringLiteral("vms@example.org"));
                 Type(Form()->subject, QStringLiteral("Alarm \u62a5\u8b66"));
                 Type(Form()->receiver1, QStringLiteral("guard@example.org"));
                 Shot(QStringLiteral("email-settings"));
                 ClickCenter(Form()->btnSave);
             }},
            {QStringLiteral("rules-page"),
             [this] {
                 const JXC::EmailOption& mail = Config()->GetEmailOption();
                 // The server is the first field filled in and recipient1 the last, so finding
                 // both in the configuration shows that the saved form was taken over.
                 return mail.server == "127.0.0.1" && mail.recipient1 == "guard@example.org";
             },
             [] {
                 const QString title = Tr("K0025_AlarmManager");
                 // The object name is shared by the toolbox entries, so the translated title tells
                 // them apart. Hidden entries are skipped because a click needs a widget on
                 // screen.
                 for (QAbstractButton* entry : Visible<PageCommonSettings>()->findChildren<QAbstractButton*>(
                          QStringLiteral("ToolBoxItem"))) {
                     if (entry->isVisible() && entry->text() == title)
                         ClickCenter(entry);
                 }
             }},
            {QStringLiteral("open-group"),
             [this] { return Rules() && Rules()->isVisible() && GroupNode().isValid(); },
             [this] { ClickBranch(Rules()->GroupTree(), GroupNode()); }},
            {QStringLiteral("press-channel"),
             [this] { return Rules()->GroupTree()->isExpanded(GroupNode()); },
             [this] { ClickRow(Rules()->GroupTree(), GroupNode().model()->index(0, 0, GroupNode())); }},
            {QStringLiteral("check-motion"), [this] { return MotionRow() >= 0; },
             [this] {
                 QTableView* table = Rules()->RuleTable();
                 // MotionRow counts in the rule model, so it is converted to the sorted table
                 // before any position is taken from it.
                 const QModelIndex cell = ViewIndex(MotionRow(), EventConfigModel::ColCheck);
                 // Scrolling comes first because visualRect gives the cell's place at the current
                 // scroll position.
                 table->scrollTo(cell);
                 // The check box is painted by the delegate and is no widget of its own, so the
                 // click goes to the viewport at the rectangle the delegate computes.
                 QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   VMSDelegate::CheckRect(table->visualRect(cell)).center());
             }},
            {QStringLiteral("open-linkage"), [this] { return Rules()->LinkageButton()->isEnabled(); },
             [this] { ClickCenter(Rules()->LinkageButton()); }},
            {QStringLiteral("choose-actions"), [this] { return Rules()->Linkage()->isVisible(); },
             [this] {
                 PageEventLinkage* form = Rules()->Linkage();
                 ClickBox(form->SoundBox());
                 const bool picked =
                     WidgetClicks::ClickComboEntry(form->SoundList(), Tr("K2220_MobeileDetection"));
                 // Logs both whether the entry was found and the number stored behind the selected
                 // entry, since the text alone does not show which sound the rule will get.
                 m_log(QStringLiteral("rulesflow sound-entry picked=%1 number=%2")
                           .arg(picked ? 1 : 0)
                           .arg(form->SoundList()->currentData().toInt()));
                 ClickBox(form->EmailBox());
                 // the camera's channel goes to the alarm preview window
                 if (PreviewChannel().isValid())
                     ClickCheck(form->PreviewTree(), PreviewChannel());
                 Shot(QStringLiteral("linkage-editor"), form);
                 ClickCenter(form->SaveButton());
             }},
            {QStringLiteral("save-rules"),
             [this] {
                 // The mail action must have reached the rule in the model and the editor must be
                 // closed. Saving earlier could store the rule without its new actions.
                 return MotionRule() && MotionRule()->IsACTEmail() && !Rules()->Linkage()->isVisible();
             },
             [this] {
                 // Connected before the click, so a result delivered during the click is not lost.
                 connect(Rules(), &EventManager::SigSaveDone, this, [this](int result) { m_saved = result; });
                 Shot(QStringLiteral("rules-page"));
                 ClickCenter(Rules()->SaveButton());
             }},
            {QStringLiteral("saved"), [this] { return m_saved != 1; },
             [this] {
                 const IVMSEventCFG* rule = MotionRule();
                 // QString::arg fills the lowest-numbered marker left, not the leftmost. The
                 // fourth value, the action text, therefore goes to text=[%4] and the fifth to
                 // preview=[%5], although preview stands first in the line.
                 m_log(QStringLiteral("rulesflow saved result=%1 sound=%2 email=%3 preview=[%5] text=[%4]")
                           .arg(m_saved)
                           .arg(rule->GetACTSound())
                           .arg(rule->IsACTEmail() ? 1 : 0)
                           .arg(Rules()
                                    ->RuleModel()
                                    ->index(MotionRow(), EventConfigModel::ColAction)
                                    .data()
                                    .toString())
                           .arg(rule->GetAlarmPreview()));
                 // the rule's on/off switch as painted in its 20-pixel row, and the save notice's place
                 QTableView* table = Rules()->RuleTable();
                 const QModelIndex switchIndex = ViewIndex(MotionRow(), EventConfigModel::ColEnable);
                 table->scrollTo(switchIndex);
                 const QRect cell = table->visualRect(switchIndex);
                 // Measures what was really painted inside the switch's cell. The cell's rectangle
                 // is taken after scrolling, so both refer to the same place in the viewport.
                 const QRect ink = PaintedChecks::InkBox(table->viewport(), cell);
                 Shot(QStringLiteral("rules-switch"), table->viewport());
                 // Markers are filled by number: the row height is %1, while the cell's x, y and
                 // width come last as %6 to %8 and are printed first.
                 m_log(QStringLiteral("rulesflow switch cell=%6,%7,%8 row=%1 ink=%2x%3 notices=%4 over=[%5]")
                           .arg(cell.height())
                           .arg(ink.width())
                           .arg(ink.height())
                           .arg(PaintedChecks::OpenNotices())
                           .arg(PaintedChecks::ControlsUnderNotices().join(QLatin1Char('|')))
                           .arg(cell.x())
                           .arg(cell.y())
                           .arg(cell.width()));
                 // the quick event dock's switch turns the alarm preview window on
                 ClickCenter(PreviewSwitch());
             }},
            {QStringLiteral("preview-on"), [this] { return PreviewSwitch()->isChecked(); },
             [this] {
                 // The clock starts only once the preview switch is on, so the logged mail time
                 // counts from this point. After the "armed" line the flow changes no more
                 // settings and waits for the mail result and the preview.
                 m_clock.start();
                 m_log(QStringLiteral("rulesflow armed"));
             }},
            {QStringLiteral("mailed"), [this] { return m_mailResult != 1; },
             [this] { Shot(QStringLiteral("after-alarm")); }},
            // the alarm preview in the screen's corner plays the rule's channel
            {QStringLiteral("preview-playing"),
             [] { return Visible<AlarmPreview>() && PlayingCells(Visible<AlarmPreview>()->GetPanel()) > 0; },
             [this] {
                 // The test has just found this window visible with at least one cell playing, so
                 // it is used here without a null check.
                 AlarmPreview* preview = Visible<AlarmPreview>();
                 QStringList shown;
                 // Each channel is written as its pair of numbers joined by an underscore, so a
                 // pair of 3 and 1 would read 3_1.
                 for (const AlarmPreviewPlan::Channel& channel : preview->Shown())
                     shown << QStringLiteral("%1_%2").arg(channel.first).arg(channel.second);
                 m_log(QStringLiteral("rulesflow preview shown=[%1] playing=%2 size=%3x%4")
                           .arg(shown.join(QLatin1Char(',')))
                           .arg(PlayingCells(preview->GetPanel()))
                           .arg(preview->width())
                           .arg(preview->height()));
                 Shot(QStringLiteral("alarm-preview"), preview);
                 // Ends the run only after the mail result has come and the preview has played, as
                 // the two tests come one after the other.
                 m_done();
             }},
        };
    }

    std::function<QString(const QString&)> m_option;
    FlowSteps* m_steps;
    QElapsedTimer m_clock;
    // Starts at 1 as the mark for no answer yet; the "saved" step waits for it to change.
    int m_saved = 1;
    // Uses the same mark as m_saved and is written by the mail signal's handler.
    int m_mailResult = 1;
};
} // namespace

void RunRulesFlow(VMSMainWindow* window, const std::function<QString(const QString&)>& option,
                  const std::function<void(const QString&)>& log, const std::function<void()>& done,
                  const QString& shots)
{
    // The constructor starts the steps itself, so nothing is called on the object here.
    new RulesFlow(window, option, log, done, shots);
}
