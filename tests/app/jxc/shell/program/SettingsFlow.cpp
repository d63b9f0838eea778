/*
 * Drives the client's settings pages by mouse and keyboard, in two process runs joined by a
 * restart. A marker file in the data folder tells the runs apart: the first saves settings,
 * exports them, saves different ones and imports the export, and the second logs what came back.
 * Synchronous parts click and log in one go, while waits for video, menus and message boxes go
 * through lists of polled steps. The parts are chained by callbacks that each receive what comes
 * next. File dialogs are answered by an application-wide event filter that takes paths from a
 * queue, so a path has to be queued before the click that opens its dialog.
 */
#include "SettingsFlow.h"

#include "FileDialogAnswerer.h"
#include "FlowSteps.h"
#include "PlayingCells.h"
#include "LiveViewFlow.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewState.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "eventcenter/popup/AlarmPopup.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "settings/PageCommonSettings.h"
#include "settings/PageHelpCenter.h"
#include "settings/config/SysConfig.h"
#include "settings/popup/PopupConfig.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"

#include "ui_PageHelpCenter.h"
#include "ui_PagePreview.h"
#include "ui_PopupConfig.h"
#include "ui_SysConfig.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSTreeModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {
// The pause before a dialog is answered or a picture is grabbed, and between one part of the flow
// and the next.
constexpr int kStepMs = 300;
constexpr int kPollMs = 100;
// With kPollMs this bounds WhenIdle: 200 polls of 100 ms are 20 seconds.
constexpr int kWaitPolls = 200;
constexpr int kShotWidth = 1400;
constexpr int kShotHeight = 860;
// Handed to the step runner as its limit; a step that gets stuck closes the client instead of
// leaving it running.
constexpr int kStepLimitMs = 45000;
// The display scale choice "4:3" of the video settings.
constexpr int kScale43 = 3;
// The shortest recording, counted from the moment the state reports recording, not from the click.
constexpr int kRecordMs = 3000;

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::Visible;

// Joins button codes for a log line: 1, 4 and 7 become "1 4 7", and an empty list becomes an empty
// text.
QString Codes(const QList<int>& codes)
{
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    return texts.join(QLatin1Char(' '));
}

// Clicks a row of a list where it is painted.
void ClickRow(QListWidget* list, int row)
{
    // visualItemRect answers in the viewport's coordinates, so the click goes to the viewport and
    // not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// One object lives through the whole run and serves as context for its timers, so a pending
// callback is dropped when the object goes. It is a child of the main window and ends with it.
class Flow : public QObject
{
public:
    // The hooks are copied into the member, because the flow goes on from timers long after the
    // caller has returned.
    Flow(VMSMainWindow* window, const SettingsFlowHooks& hooks)
        : QObject(window), m_window(window), m_hooks(hooks),
          m_dir(hooks.option(QStringLiteral("settingsdir")))
    {
        // Installed on the application because the dialogs are created inside the client's own
        // click handlers, where the flow has no pointer to them. Qt drops the filter when this
        // object is destroyed.
        qApp->installEventFilter(this);
    }

    void Start()
    {
        // The marker is written just before the import, so finding it means this process was
        // started after that import.
        const bool second = QFile::exists(Marker());
        // Logged before anything is clicked: in the second run these are the values the client
        // loaded at its start.
        Log(QStringLiteral("run=%1 picture-folder=[%2] popup-enabled=%3 popup-stream=%4")
                .arg(second ? 2 : 1)
                .arg(Config()->GetFileOption().pictureFolder)
                .arg(Config()->GetPopupOption().enabled ? 1 : 0)
                .arg(Config()->GetPopupOption().streamType));
        Log(QStringLiteral("run=%1 live-toolbar=[%2]")
                .arg(second ? 2 : 1)
                .arg(Codes(Config()->GetToolBarOption().liveButtons)));
        if (second)
            SecondRun();
        else
            FirstRun();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        // The path is taken when the dialog shows, so dialogs are answered in the order their
        // paths were queued. With an empty queue an empty text is typed.
        if (dialog && event->type() == QEvent::Show) {
            const QString path = m_dialogPaths.isEmpty() ? QString() : m_dialogPaths.takeFirst();
            // The answer waits until the dialog has been laid out. The dialog is the timer's
            // context, so one closed earlier is not touched.
            QTimer::singleShot(kStepMs, dialog, [this, dialog, path] { AnswerDialog(dialog, path); });
        }
        // The event is only observed; returning true would keep the dialog from handling its own
        // show event.
        return false;
    }

private:
    JXCConfiguration* Config() const { return JXCConfiguration::GetJXCConfig(); }
    QString File(const char* name) const { return m_dir + QLatin1Char('/') + QLatin1String(name); }
    // Kept in the data folder and not in the test's folder, so it belongs to the same client data
    // that the restarted process opens.
    QString Marker() const { return DAVIrovude::GetDataFolder() + QStringLiteral("/settingsflow-imported"); }
    void Log(const QString& line) const { m_hooks.log(QStringLiteral("settingsflow ") + line); }
    void Shot(const char* name, QWidget* widget)
    {
        // Pictures are optional: without the settingsshots folder the method returns at once and
        // the flow also skips the wait below.
        const QString folder = m_hooks.option(QStringLiteral("settingsshots"));
        if (folder.isEmpty())
            return;
        // qWait runs the event loop, so pending layouts and paints finish before the grab. Other
        // timers can fire during it as well.
        QTest::qWait(kStepMs);
        Log(QStringLiteral("shot %1 saved=%2")
                .arg(QLatin1String(name))
                .arg(widget->grab().save(folder + "/" + name + ".png") ? 1 : 0));
    }

    // The operator types the path into the dialog's name field and presses Return.
    void AnswerDialog(QFileDialog* dialog, const QString& path)
    {
        Log(QStringLiteral("file-dialog title=[%1] typed=[%2]").arg(dialog->windowTitle(), path));
        TypeIntoFileDialog(dialog, path);
    }

    PageCommonSettings* Settings() const { return m_window->GetControlPanel()->GetSettingsContainer(); }
    Ui::SysConfig* Form() const { return Settings()->GetSysConfig()->GetForm(); }

    void OpenConfiguration()
    {
        // The configuration button sits on the control panel, so that tab comes to the front
        // before the click.
        m_window->GetTabWidget()->setCurrentIndex(0);
        QTest::mouseClick(m_window->GetControlPanel()->findChild<NavigationButton*>(
                              QStringLiteral("pageConfigurationButton")),
                          Qt::LeftButton);
        Log(QStringLiteral("configuration open=%1 tab=%2")
                .arg(m_window->GetTabWidget()->currentWidget() == Settings() ? 1 : 0)
                .arg(Settings()->GetCurrentTab()));
    }

    // File save page: the folder button, the dialog, then Save.
    void ChoosePictureFolder(const QString& folder)
    {
        // The folder is made first, so that the dialog is given a path that exists.
        QDir().mkpath(folder);
        ClickRow(Form()->listWidget, SysConfig::RowFileSave);
        // Queued before the click, because the dialog opens inside that click and takes its path
        // as soon as it shows.
        m_dialogPaths << folder;
        QTest::mouseClick(Form()->imgpathPb, Qt::LeftButton);
        // Read before Save, so this line shows what the dialog put into the field, and the next
        // one shows what was stored.
        Log(QStringLiteral("picture-field=[%1]").arg(Form()->imgpath->text()));
        QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
        Log(QStringLiteral("saved picture-folder=[%1] snapshot-locator=[%2]")
                .arg(Config()->GetFileOption().pictureFolder, DAVIrovude::getSaveUrl(false, 1, 0, 0, 0)));
    }

    // Same order as for pictures: make the folder, queue its path, click the folder button, save.
    void ChooseRecordFolder(const QString& folder)
    {
        QDir().mkpath(folder);
        ClickRow(Form()->listWidget, SysConfig::RowFileSave);
        m_dialogPaths << folder;
        QTest::mouseClick(Form()->videopathPb, Qt::LeftButton);
        QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
        Log(QStringLiteral("saved record-folder=[%1]").arg(Config()->GetFileOption().recordFolder));
    }

    // The alarm pop-up's settings: open the pop-up, its settings button, choose, save.
    void SetPopup(bool enabled, int stream)
    {
        m_window->GetTabWidget()->setCurrentIndex(0);
        QTest::mouseClick(
            m_window->GetControlPanel()->findChild<NavigationButton*>(QStringLiteral("alarmPopupButton")),
            Qt::LeftButton);
        AlarmPopup* popup = AlarmPopup::GetInstance();
        // Without the pop-up the settings stay as they are and the flow goes on; the log line is
        // the only trace.
        if (!popup || !popup->isVisible()) {
            Log(QStringLiteral("popup missing"));
            return;
        }
        PopupConfig* page = popup->GetConfigPage();
        // The page can still be open from an earlier call, so the settings button is pressed only
        // when the page is not visible.
        if (!page->isVisible())
            QTest::mouseClick(popup->findChild<QToolButton*>(QStringLiteral("btnset")), Qt::LeftButton);
        Ui::PopupConfig* form = page->GetForm();
        // A click toggles the box, so it is made only when the state differs. It lands near the
        // left edge, on the indicator, because the middle of a wide check box can be empty space
        // that takes no click.
        if (form->checkBox->isChecked() != enabled)
            QTest::mouseClick(form->checkBox, Qt::LeftButton, {}, QPoint(8, form->checkBox->height() / 2));
        form->cbstreamtype->setFocus();
        // Arrow keys walk to the entry from either side, and at most one of the two loops runs.
        // From index 0 to stream 1 is one Down; from 1 to 0 is one Up.
        while (form->cbstreamtype->currentIndex() < stream)
            QTest::keyClick(form->cbstreamtype, Qt::Key_Down);
        while (form->cbstreamtype->currentIndex() > stream)
            QTest::keyClick(form->cbstreamtype, Qt::Key_Up);
        if (enabled)
            Shot("popup-settings", popup);
        QTest::mouseClick(form->btnsave, Qt::LeftButton);
        Log(QStringLiteral("popup saved enabled=%1 stream=%2")
                .arg(Config()->GetPopupOption().enabled ? 1 : 0)
                .arg(Config()->GetPopupOption().streamType));
        popup->hide();
    }

    // The live view: the first window, the pointer over it, its tool bar.
    PagePreview* Preview() const { return Visible<PagePreview>(); }
    // Looked up afresh on each call; null while the live view or its video panel is not there,
    // which the polled conditions rely on.
    PreviewCell* Cell() const
    {
        return Preview() && Preview()->GetVideoPanel() ? Preview()->GetVideoPanel()->LiveCell(0) : nullptr;
    }
    // The tool bar is shared between the windows, so a visible button alone does not show that it
    // belongs to this window; the steps also check ToolBarOnCell.
    SubWinToolbar* ToolBar() const { return PreviewCell::SharedToolBar(); }
    bool Playing() const
    {
        // The order guards the pointers: the cell is checked before its channel, the render view
        // before its picture. A started stream is not enough, since the snapshot and the shape
        // measurement need a picture.
        return Cell() && Cell()->Channel().channelIndex == 1 &&
               Cell()->GetPreviewCtrl()->GetPreviewState()->live > 0 && Cell()->GetRenderView(0) &&
               Cell()->GetRenderView(0)->HasPicture();
    }
    // The first row below the default group, or an invalid index while the tree or its channels
    // are absent. The step "tree-listed" polls until it is valid.
    QModelIndex ChannelRow() const
    {
        JXCGroupTreeView* tree = Preview() ? Preview()->GetGroupTree() : nullptr;
        if (!tree)
            return {};
        const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return tree->GetModel()->rowCount(group) > 0 ? tree->GetModel()->index(0, 0, group) : QModelIndex();
    }
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    void HoverCell() { ::HoverCell(m_window, Cell()); }
    bool ToolBarOnCell() const { return ::ToolBarOnCell(Cell()); }
    // Logged once before and once after the tool-bar choice is saved, so the two lines can be
    // compared button by button.
    QString ToolBarButtons() const
    {
        return QStringLiteral("snapshot=%1 record=%2 zoom=%3")
            .arg(ToolBar()->Button(TOOL_SNAPSHOT)->isVisible() ? 1 : 0)
            .arg(ToolBar()->Button(TOOL_LOCAL_RECORD)->isVisible() ? 1 : 0)
            .arg(ToolBar()->Button(TOOL_DIGITAL_ZOOM)->isVisible() ? 1 : 0);
    }
    // Each step holds a name, a condition and an action. A stuck step is logged by name and the
    // client is closed, so the log tells where the flow ended.
    void RunSteps(QList<Step> steps)
    {
        auto* runner = new FlowSteps(
            this, [this](const QString& name) { Log(QStringLiteral("step %1").arg(name)); },
            [this](const QString& name) {
                Log(QStringLiteral("stuck at %1").arg(name));
                m_hooks.close(m_window);
            },
            kPollMs, kStepLimitMs);
        runner->Start(std::move(steps));
    }

    // The channel into the first window of the live view, a snapshot from its tool bar; then next.
    void TakeSnapshot(std::function<void()> next)
    {
        RunSteps({
            {QStringLiteral("live-view"), [] { return true; }, [this] { ClickLiveViewButton(m_window); }},
            {QStringLiteral("tree-listed"), [this] { return ChannelRow().isValid(); },
             [this] {
                 // The first window is clicked before the channel's row, so that the channel goes
                 // to window 0, the one Cell() and Playing() look at.
                 QWidget* first = Preview()->GetVideoPanel()->GetCellByIndex(0, false);
                 QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
                 WidgetClicks::ClickRow(Preview()->GetGroupTree(), ChannelRow(), true);
             }},
            {QStringLiteral("window-playing"), [this] { return Playing(); }, [this] { HoverCell(); }},
            {QStringLiteral("tool-bar"),
             [this] { return ToolBarOnCell() && ToolBar()->Button(TOOL_SNAPSHOT)->isVisible(); },
             [this] {
                 Log(QStringLiteral("toolbar %1").arg(ToolBarButtons()));
                 ClickCenter(ToolBar()->Button(TOOL_SNAPSHOT));
             }},
            {QStringLiteral("snapshot-saved"), [] { return Visible<ZODUD::MessageBox>() != nullptr; },
             [this, next] {
                 const QString file = Preview()->GetToolBar()->GetControl()->GetSnapshotPath();
                 Log(QStringLiteral("snapshot file=[%1] exists=%2")
                         .arg(file)
                         .arg(QFile::exists(file) ? 1 : 0));
                 // The box has to be closed here, because the next step waits until no message box
                 // is visible.
                 ClickCenter(Visible<ZODUD::MessageBox>()->button(QMessageBox::Ok));
                 // The pointer went to the message box, so it is brought back over the window for
                 // the tool bar to show again.
                 HoverCell();
             }},
            {QStringLiteral("record"),
             [this] {
                 return !Visible<ZODUD::MessageBox>() && ToolBarOnCell() &&
                        ToolBar()->Button(TOOL_LOCAL_RECORD)->isVisible();
             },
             [this] { ClickCenter(ToolBar()->Button(TOOL_LOCAL_RECORD)); }},
            {QStringLiteral("recording"),
             [this] { return Cell()->GetPreviewCtrl()->GetPreviewState()->recording > 0; },
             [this] {
                 // Started only once the state reports recording, so a slow start does not shorten
                 // the clip.
                 m_recording.start();
                 HoverCell();
             }},
            {QStringLiteral("recorded"),
             [this] {
                 // The same button starts and stops the recording, so the tool bar has to be back
                 // on the window before the time counts as up.
                 return m_recording.elapsed() >= kRecordMs && ToolBarOnCell() &&
                        ToolBar()->Button(TOOL_LOCAL_RECORD)->isVisible();
             },
             [this] { ClickCenter(ToolBar()->Button(TOOL_LOCAL_RECORD)); }},
            {QStringLiteral("record-saved"),
             [this] {
                 // Both are needed: the state shows that recording ended, and the message box is
                 // what the action dismisses.
                 return Cell()->GetPreviewCtrl()->GetPreviewState()->recording == 0 &&
                        Visible<ZODUD::MessageBox>() != nullptr;
             },
             [this, next] {
                 const QString file = Cell()->GetPreviewCtrl()->GetRecordPath();
                 Log(QStringLiteral("recorded file=[%1] bytes=%2").arg(file).arg(QFileInfo(file).size()));
                 ClickCenter(Visible<ZODUD::MessageBox>()->button(QMessageBox::Ok));
                 // The next part starts from the event loop, after this step's action has
                 // returned, because it may start a step list of its own.
                 QTimer::singleShot(kStepMs, this, next);
             }},
        });
    }

    // The tool-bar page has no row of its own in the list: the configuration object's request shows it.
    // The snapshot box unticked, saved; then the live window under the pointer shows the choice.
    void DropSnapshotButton(std::function<void()> next)
    {
        OpenConfiguration();
        Config()->OnSwitchConfig(SysConfig::RowToolbar);
        QCheckBox* box = Form()->PSnapshot;
        Log(QStringLiteral("toolbar page shown=%1 snapshot-box=%2")
                .arg(Form()->ToolbarOption->isVisible() ? 1 : 0)
                .arg(box->isChecked() ? 1 : 0));
        // The click toggles, so the box has to be ticked beforehand; the line logged above records
        // that state.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        Shot("settings-toolbar", m_window);
        QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
        Log(QStringLiteral("toolbar saved live=[%1]").arg(Codes(Config()->GetToolBarOption().liveButtons)));
        // The live view was left for the configuration, so it is opened again and the window has
        // to play before its tool bar is checked.
        RunSteps({
            {QStringLiteral("live-view-again"), [] { return true; },
             [this] { ClickLiveViewButton(m_window); }},
            {QStringLiteral("window-again"), [this] { return Playing(); }, [this] { HoverCell(); }},
            {QStringLiteral("tool-bar-again"),
             [this] { return ToolBarOnCell() && ToolBar()->Button(TOOL_LOCAL_RECORD)->isVisible(); },
             [this, next] {
                 Log(QStringLiteral("toolbar after-save %1").arg(ToolBarButtons()));
                 Shot("live-toolbar-chosen", m_window);
                 QTimer::singleShot(kStepMs, this, [this, next] { ChangeDisplayScale(next); });
             }},
        });
    }

    // The shape of the window's picture, as width / height x 100.
    int PictureShape() const
    {
        // A 1920 x 1080 picture gives 178 and a 1024 x 768 one gives 133; an empty size gives 0
        // and avoids a division by zero.
        const QSize size = Cell()->GetRenderView(0)->PictureSize();
        return size.height() > 0 ? qRound(size.width() * 100.0 / size.height()) : 0;
    }

    // The live view's own settings panel: the display scale 4:3, saved; the playing window follows.
    void ChangeDisplayScale(std::function<void()> next)
    {
        // Measured before the settings are touched; the last step compares against it.
        m_shapeBefore = PictureShape();
        ClickCenter(Preview()->GetForm()->btnSet);
        RunSteps({
            {QStringLiteral("video-settings"),
             [this] { return Preview()->GetConfigPanel()->GetForm()->videoratio->isVisible(); },
             [this] {
                 // This is the form of the live view's own panel, a different one from what Form()
                 // returns.
                 Ui::SysConfig* form = Preview()->GetConfigPanel()->GetForm();
                 form->videoratio->setFocus();
                 // From index 0 three Downs reach entry 3, from index 5 two Ups; on entry 3
                 // already, neither loop runs.
                 while (form->videoratio->currentIndex() < kScale43)
                     QTest::keyClick(form->videoratio, Qt::Key_Down);
                 while (form->videoratio->currentIndex() > kScale43)
                     QTest::keyClick(form->videoratio, Qt::Key_Up);
                 Shot("live-video-settings", m_window);
                 ClickCenter(form->btnSave);
                 Log(QStringLiteral("display-scale saved=%1").arg(Config()->GetVideoOption().displayScale));
             }},
            {QStringLiteral("picture-reshaped"), [this] { return PictureShape() < m_shapeBefore - 20; },
             [this, next] {
                 Log(QStringLiteral("display-scale shape before=%1 after=%2")
                         .arg(m_shapeBefore)
                         .arg(PictureShape()));
                 QTimer::singleShot(kStepMs, this, next);
             }},
        });
    }

    // The help entry of the main window's settings menu opens the help centre, whose help section stays
    // hidden.
    void OpenHelp(std::function<void()> next)
    {
        RunSteps({
            {QStringLiteral("settings-menu"), [] { return true; },
             [this] {
                 m_window->GetTabWidget()->setCurrentIndex(0);
                 ClickCenter(m_window->GetBtnSetting());
             }},
            {QStringLiteral("help-entry"), [this] { return HelpEntry() != nullptr; },
             [this] {
                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 // The entry has no widget of its own, so the click goes to the menu at the place
                 // where the action is painted.
                 QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(HelpEntry()).center());
             }},
            {QStringLiteral("help-centre"), [] { return Visible<PageHelpCenter>() != nullptr; },
             [this, next] {
                 PageHelpCenter* page = Visible<PageHelpCenter>();
                 Log(QStringLiteral("help centre shown=%1 help-section=%2")
                         .arg(m_window->GetTabWidget()->currentWidget() == page ? 1 : 0)
                         .arg(page->GetForm()->btnHelp->isVisible() ? 1 : 0));
                 Shot("help-centre", m_window);
                 QTimer::singleShot(kStepMs, this, next);
             }},
        });
    }
    // The settings menu holds the frame's password entry and the window's five entries, nothing else; the
    // client is then closed as the window manager closes it, and the hook answers the exit confirmation.
    void MenuThenClose()
    {
        RunSteps({
            {QStringLiteral("settings-entries"), [] { return QApplication::activePopupWidget() == nullptr; },
             [this] {
                 m_window->GetTabWidget()->setCurrentIndex(0);
                 ClickCenter(m_window->GetBtnSetting());
             }},
            {QStringLiteral("entries-shown"), [this] { return HelpEntry() != nullptr; },
             [this] {
                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 QStringList entries;
                 for (QAction* action : menu->actions()) {
                     // Hidden actions and separators are skipped, so the logged list is what the
                     // operator can read in the menu.
                     if (action->isVisible() && !action->isSeparator())
                         entries << action->text();
                 }
                 Log(QStringLiteral("menu entries=[%1]").arg(entries.join(QLatin1Char('|'))));
                 Shot("settings-menu", m_window);
                 menu->close();
                 // The close is asked for after the menu has gone and this action has returned,
                 // not from inside the step.
                 QTimer::singleShot(kStepMs, this, [this] { m_hooks.close(m_window); });
             }},
        });
    }
    // Also tells whether the settings menu is open: it answers null when no pop-up is active, when
    // the pop-up is not a menu, or when the entry is hidden. The entry is found by object name, so
    // its displayed text does not matter.
    QAction* HelpEntry() const
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (action->objectName() == QLatin1String("helpAction") && action->isVisible())
                return action;
        }
        return nullptr;
    }

    // Waits until the export and import page is idle, then goes on.
    void WhenIdle(std::function<void()> next, int polls = kWaitPolls)
    {
        // When the polls run out the flow goes on anyway, and the lines logged next show what
        // state the files are in. The check relies on the export button being disabled while work
        // is under way.
        if (Form()->btnExportCfg->isEnabled() || polls <= 0) {
            QTimer::singleShot(kStepMs, this, std::move(next));
            return;
        }
        QTimer::singleShot(kPollMs, this, [this, next, polls] { WhenIdle(next, polls - 1); });
    }

    // Sets the values that the export has to carry: shots-one, videos-one, and the pop-up enabled
    // with the sub stream.
    void FirstRun()
    {
        OpenConfiguration();
        // A fixed size makes the pictures comparable between runs.
        m_window->resize(kShotWidth, kShotHeight);
        ChoosePictureFolder(File("shots-one"));
        ChooseRecordFolder(File("videos-one"));
        Shot("settings-file-save", m_window);
        SetPopup(true, PopupConfig::StreamSub);
        TakeSnapshot([this] { Export(); });
    }

    // Export what is set now.
    void Export()
    {
        OpenConfiguration();
        ClickRow(Form()->listWidget, SysConfig::RowExportImport);
        Shot("settings-export-import", m_window);
        m_dialogPaths << File("config.bak");
        QTest::mouseClick(Form()->btnExportCfg, Qt::LeftButton);
        // The file is checked and the settings are changed only after the export has finished;
        // changing them earlier could put the new values into the back-up.
        WhenIdle([this] {
            Log(QStringLiteral("exported exists=%1").arg(QFile::exists(File("config.bak")) ? 1 : 0));
            // Change them all, then bring the export back.
            ChoosePictureFolder(File("shots-two"));
            // Picture folder, pop-up, tool bar and display scale now differ from the export, so
            // the second run can tell a restored value from a kept one: shots-one in the field
            // means the import took effect, shots-two means it did not.
            SetPopup(false, PopupConfig::StreamMain);
            DropSnapshotButton([this] { Import(); });
        });
    }

    void Import()
    {
        OpenConfiguration();
        ClickRow(Form()->listWidget, SysConfig::RowExportImport);
        // Written before the import is clicked, because the client restarts after it and the new
        // process decides by this file which run it is. Its existence is the sign; it stays empty.
        QFile marker(Marker());
        marker.open(QIODevice::WriteOnly);
        m_dialogPaths << File("config.bak");
        QTest::mouseClick(Form()->btnImportCfg, Qt::LeftButton);
        Log(QStringLiteral("import started"));
    }

    void SecondRun()
    {
        OpenConfiguration();
        ClickRow(Form()->listWidget, SysConfig::RowFileSave);
        // The field shows the restored folder, and pending=0 shows that the start left no TempBak
        // behind in the data folder.
        Log(QStringLiteral("after-restart picture-field=[%1] pending=%2")
                .arg(Form()->imgpath->text())
                .arg(QFile::exists(DAVIrovude::GetDataFolder() + QStringLiteral("/TempBak")) ? 1 : 0));
        ClickRow(Form()->listWidget, SysConfig::RowExportImport);
        // The flow does not create this file; it has to be in the settingsdir folder beforehand.
        m_dialogPaths << File("hostile.bak");
        QTest::mouseClick(Form()->btnImportCfg, Qt::LeftButton);
        WhenIdle([this] {
            const QString data = DAVIrovude::GetDataFolder();
            // Logs three traces the refused back-up could leave: a partly written TempBak, a
            // finished one, and a file beside the data folder. For a data folder /tmp/a the last
            // path is /tmp/escaped.ini. All three are 0 when nothing was left.
            Log(QStringLiteral("hostile staged=%1 pending=%2 escaped=%3")
                    .arg(QFile::exists(data + QStringLiteral("/TempBak.part")) ? 1 : 0)
                    .arg(QFile::exists(data + QStringLiteral("/TempBak")) ? 1 : 0)
                    .arg(QFile::exists(QDir(data).absoluteFilePath(QStringLiteral("../escaped.ini"))) ? 1
                                                                                                      : 0));
            // Removed so that a later start on the same data folder begins with the first run
            // again.
            QFile::remove(Marker());
            OpenHelp([this] { MenuThenClose(); });
        });
    }

    VMSMainWindow* m_window;
    SettingsFlowHooks m_hooks;
    QString m_dir;
    // Paths waiting for the next file dialogs, first in, first out; added before a click and taken
    // by eventFilter.
    QStringList m_dialogPaths;
    // The picture's shape before the display scale changes, in the units of PictureShape.
    int m_shapeBefore = 0;
    QElapsedTimer m_recording;
};
} // namespace

void RunSettingsFlow(VMSMainWindow* window, const SettingsFlowHooks& hooks)
{
    // Owned by the window through its parent, so nothing here deletes it. Start is called from a
    // timer, once the event loop runs and the caller has returned.
    auto* flow = new Flow(window, hooks);
    QTimer::singleShot(kStepMs, flow, [flow] { flow->Start(); });
}
