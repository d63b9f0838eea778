/*
 * Drives the playback page, the file dialog, the download window and the local player by mouse
 * clicks, and logs what they show. The flow is a list of steps, where a step pairs a condition
 * with an action, and the order matters because later conditions rest on what earlier actions left
 * behind. The search step starts the timer that holds back the file dialog, and the number of
 * files ticked in that dialog is the number of rows the download window must then show and finish.
 * The first step waits until playback has a working cell, so something must already be playing.
 */
#include "DownloadFlow.h"

#include "ProgramFlow.h"

#include "app/jxc/cell/TableChecks.h"
#include "support/PaintedChecks.h"
#include "support/WidgetClicks.h"

#include "cell/playback/VideoDownloadDlg.h"
#include "download/DownLoadDialog.h"
#include "download/DownLoadItemWidget.h"
#include "download/DownloadRecManager.h"
#include "download/DownloadTaskState.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "playback/PagePlaybackNew.h"
#include "shell/VMSMainWindow.h"
#include "ui_DownLoadItemWidget.h"
#include "ui_PagePlaybackNew.h"
#include "ui_PlayerWidget.h"

#include "cell/playback/PlaybackCellPanel.h"

#include "Plimsa/GroupTreeView.h"
#include "Plimsa/RenderView.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 200;
constexpr int kStepLimitMs = 240000; // the ticked recordings download within this on a loaded machine
// The simulator's files last 20 to 40 s here: a minute and a half of them are three tasks or more, and
// download in seconds.
constexpr int kSpanSec = 90;

class DownloadFlow : public ProgramFlow
{
public:
    DownloadFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
                 QString shots)
        : ProgramFlow(window, QStringLiteral("downloadflow"), std::move(log), std::move(done),
                      std::move(shots), false)
    {
        // The list is built and handed over here, so creating the object is enough to start the
        // flow. A step whose condition stays false for the limit counts as stuck.
        RunSteps(Steps(), kPollMs, kStepLimitMs, QStringLiteral("download-stuck"));
    }

private:
    // Looked up again at each use and null while no such page is visible, so conditions test it
    // before they go further.
    PagePlaybackNew* Page() const { return Visible<PagePlaybackNew>(); }
    DownLoadDialog* Window() const { return m_window->GetDownloadDialog(); }
    // The manager's record is found by the row's file name. A row without a record gives an empty
    // path, which the log shows as path=[].
    static QString WrittenPath(const DownLoadItemWidget* row)
    {
        const DownloadRecManager::TaskRecord* task =
            DownloadRecManager::GetInstance()->FindTask(0, 0, row->GetFileName());
        return task ? task->writtenPath : QString();
    }
    // The first child of the first group that has children; empty groups are passed over. The item
    // returned therefore has a parent, which the retick step uses without a test. Null means no
    // page or no channel yet.
    QStandardItem* FirstChannel() const
    {
        if (!Page())
            return nullptr;
        QStandardItemModel* model = Page()->GetForm()->treeViewGroup->getModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->rowCount() > 0)
                return model->item(row)->child(0);
        return nullptr;
    }
    DownLoadItemWidget* Row(int index) const { return Window()->GetRow(index); }
    // The rows' state codes in row order, joined by commas. A missing row counts as -1, so the
    // text has one entry per row even then, and the all-done step can compare it as a whole.
    QString States() const
    {
        QStringList states;
        for (int i = 0; i < Window()->GetRowCount(); ++i)
            states << QString::number(Row(i) ? Row(i)->GetDownState() : -1);
        return states.join(QLatin1Char(','));
    }
    int Running() const { return States().count(QString::number(TaskDownloading)); }
    QString State() const override
    {
        return QStringLiteral("rows=%1 states=%2 progress=[%3]")
            .arg(Window()->GetRowCount())
            .arg(States(), m_window->GetLabelDownload()->text());
    }
    // Without a picture folder or a widget this does nothing, not even log, so steps can call it
    // freely. The save result goes to the log, as a missing folder would otherwise pass unnoticed.
    void Shot(QWidget* widget, const QString& name)
    {
        if (m_shots.isEmpty() || !widget)
            return;
        const bool saved = widget->grab().save(m_shots + QLatin1Char('/') + name + QStringLiteral(".png"));
        m_log(QStringLiteral("downloadflow shot %1 saved=%2").arg(name).arg(saved ? 1 : 0));
    }
    void Shot(const QString& name) { Shot(m_window, name); }
    // Turns a table cell's text into seconds, so that the end of a file minus its begin gives its
    // length.
    static int Seconds(const QString& text)
    {
        return int(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).toSecsSinceEpoch());
    }
    // Ticks the dialog's files from the first on until they cover the span; the seconds ticked.
    int TickSpan(VideoDownloadDlg* dialog)
    {
        // The table must exist and have its rows: the tick-span step's condition has checked both
        // before this runs.
        auto* view = dialog->findChild<QTableView*>(QStringLiteral("tableView"));
        QAbstractItemModel* model = view->model();
        int covered = 0;
        // The span is tested before a row is ticked, so the file that crosses it is still
        // included. With files of 30, 25 and 40 s the sum goes 30, 55, 95: three are ticked and 95
        // is returned. If the rows run out first, the sum is below the span and whatever was
        // ticked is downloaded.
        for (int row = 0; row < model->rowCount() && covered < kSpanSec; ++row) {
            const int begin = Seconds(model->index(row, 2).data().toString());
            const int end = Seconds(model->index(row, 3).data().toString());
            ClickRowCheck(view, row);
            covered += end - begin;
            // Kept in step with the clicks, since the later steps take this as the expected number
            // of download rows.
            ++m_ticked;
        }
        return covered;
    }

    // The conditions are polled, and two of them also record what they see on the way, so they are
    // not free of side effects. The lambdas hold this, so the flow object has to live until the
    // last step has run.
    QList<Step> Steps()
    {
        return {
            // the sub stream's files download in seconds
            {QStringLiteral("sub-stream"),
             [this] { return Page() && Page()->GetRecordGrid()->GetWorkingCellCount() > 0; },
             [this] {
                 m_log(QStringLiteral("downloadflow sub-stream chosen=%1")
                           .arg(ClickComboEntry(Page()->GetForm()->comboStream, QStringLiteral("Sub stream"))
                                    ? 1
                                    : 0));
             }},
            // the stream's tree comes back unticked: the channel is ticked again and searched
            {QStringLiteral("retick"),
             [this] { return FirstChannel() && FirstChannel()->checkState() != Qt::Checked; },
             [this] {
                 GroupTreeView* tree = Page()->GetForm()->treeViewGroup;
                 // A click on the branch of an open group would fold it and take the channel's row
                 // out of reach, so the group is clicked only while it is closed.
                 if (!tree->isExpanded(FirstChannel()->parent()->index()))
                     ClickBranch(tree, FirstChannel()->parent()->index());
                 ClickCheck(tree, FirstChannel()->index());
             }},
            {QStringLiteral("research"), [this] { return FirstChannel()->checkState() == Qt::Checked; },
             [this] {
                 ClickCenter(Page()->GetForm()->btnSearch);
                 // Started with the click, because the next step measures its wait from the search
                 // and not from the start of the flow.
                 m_searched.start();
             }},
            {QStringLiteral("open-files"),
             [this] {
                 // Cells were already working before the search, so their count alone could hold
                 // at once. The ten seconds give the new search time to take effect before the
                 // download button is clicked.
                 return m_searched.elapsed() > 10000 && Page()->GetRecordGrid()->GetWorkingCellCount() > 0;
             },
             [this] { ClickCenter(Page()->GetForm()->btnDownload); }},
            {QStringLiteral("tick-span"),
             [] {
                 // The dialog can be visible before its table is filled, so the step waits for a
                 // first row as well.
                 VideoDownloadDlg* dialog = Visible<VideoDownloadDlg>();
                 auto* view = dialog ? dialog->findChild<QTableView*>(QStringLiteral("tableView")) : nullptr;
                 return view && view->model()->rowCount() > 0;
             },
             [this] {
                 VideoDownloadDlg* dialog = Visible<VideoDownloadDlg>();
                 const int covered = TickSpan(dialog);
                 m_log(QStringLiteral("downloadflow ticked files=%1 seconds=%2").arg(m_ticked).arg(covered));
                 ClickBox(dialog->findChild<QRadioButton*>(QStringLiteral("rbtnMp4")));
                 // The picture has to be taken before the button is clicked, as the next step
                 // expects the dialog to be gone.
                 Shot(dialog, QStringLiteral("download-files"));
                 ClickCenter(dialog->GetButton(1));
             }},
            {QStringLiteral("open-window"),
             [this] { return !Visible<VideoDownloadDlg>() && Window()->GetRowCount() == m_ticked; },
             [this] {
                 ClickCenter(m_window->GetBtnDownload());
                 m_log(QStringLiteral("downloadflow window shown=%1 %2")
                           .arg(Window()->isVisible() ? 1 : 0)
                           .arg(State()));
             }},
            {QStringLiteral("progress"),
             [this] {
                 // The highest number of downloads seen running together is sampled on each poll,
                 // here and again in the next step, so that the count covers the whole run. A peak
                 // shorter than the poll interval can be missed.
                 if (Running() > m_mostRunning)
                     m_mostRunning = Running();
                 return Window()->isVisible() && Row(0) &&
                        Row(0)->GetForm()->progressBar_downloadProgress->value() > 0 &&
                        !m_window->GetLabelDownload()->text().isEmpty();
             },
             [this] {
                 // The first text the main window's label shows in this step, logged at the end
                 // beside the last one.
                 m_firstPercent = m_window->GetLabelDownload()->text();
                 m_log(QStringLiteral("downloadflow progress %1 line=[%2]")
                           .arg(State(), Row(0)->GetForm()->label_speed->text()));
                 Shot(Window(), QStringLiteral("download-window"));
             }},
            {QStringLiteral("all-done"),
             [this] {
                 if (Running() > m_mostRunning)
                     m_mostRunning = Running();
                 // The label may be empty again by the time the downloads are over, so the last
                 // text that was not empty is kept.
                 const QString percent = m_window->GetLabelDownload()->text();
                 if (!percent.isEmpty())
                     m_lastPercent = percent;
                 // Builds the text that States() gives when all ticked files have stopped: with
                 // three files, the stopped code three times with commas between. A row in another
                 // state, or one row too many, makes the texts differ.
                 QStringList finished;
                 for (int i = 0; i < m_ticked; ++i)
                     finished << QString::number(TaskStopped);
                 return States() == finished.join(QLatin1Char(','));
             },
             [this] {
                 m_log(QStringLiteral("downloadflow done most-running=%1 first=[%2] last=[%3] %4")
                           .arg(m_mostRunning)
                           .arg(m_firstPercent, m_lastPercent, State()));
                 for (int i = 0; i < Window()->GetRowCount(); ++i)
                     m_log(QStringLiteral("downloadflow file bar=%1 path=[%2]")
                               .arg(Row(i)->GetForm()->progressBar_downloadProgress->value())
                               .arg(WrittenPath(Row(i))));
                 // a finished row shows its name, its full bar, play, delete and "show in folder" whole
                 QStringList cut;
                 for (int i = 0; i < Window()->GetRowCount(); ++i)
                     cut << PaintedChecks::CutInside(Row(i));
                 // The rows share one layout, so a control cut in several of them is named once in
                 // the log.
                 cut.removeDuplicates();
                 m_log(QStringLiteral("downloadflow finished-rows cut=[%1]").arg(cut.join(QLatin1Char('|'))));
                 Shot(Window(), QStringLiteral("download-done"));
                 // The next step needs the window visible to click Play, so it is opened again if
                 // it has been hidden meanwhile.
                 if (!Window()->isVisible())
                     ClickCenter(m_window->GetBtnDownload());
             }},
            {QStringLiteral("play"), [this] { return Window()->isVisible(); },
             [this] { ClickCenter(Row(0)->GetForm()->m_btnPlay); }},
            {QStringLiteral("playing"),
             [] {
                 JXCPlayer* player = Visible<JXCPlayer>();
                 PlayerWidget* widget = player ? player->GetPlayerWidget() : nullptr;
                 // Times of the same zero-padded width sort as text the way they do as times:
                 // "00:00:01" is too early, "00:00:02" and "00:00:10" pass. A picture and a moving
                 // clock together show that the file really plays.
                 return widget && widget->GetPlayWindow()->HasPicture() &&
                        widget->GetForm()->labelProgressS->text() >= QStringLiteral("00:00:02");
             },
             [this] {
                 JXCPlayer* player = Visible<JXCPlayer>();
                 PlayerWidget* widget = player->GetPlayerWidget();
                 m_log(QStringLiteral("downloadflow playing at=%1 length=%2 error=%3 state=%4")
                           .arg(widget->GetForm()->labelProgressS->text(),
                                widget->GetForm()->labelProgressE->text())
                           .arg(widget->GetPlayError())
                           .arg(int(widget->GetState())));
                 Shot(player, QStringLiteral("download-player"));
                 ClickCenter(player->findChild<QPushButton*>(QStringLiteral("btnClose")));
             }},
            {QStringLiteral("closed"), [] { return !Visible<JXCPlayer>(); },
             [this] {
                 m_log(QStringLiteral("downloadflow closed"));
                 // The run is ended after the player has gone, so its closing is part of what the
                 // flow covers.
                 m_done();
             }},
        };
    }

    QElapsedTimer m_searched;
    int m_ticked = 0;
    int m_mostRunning = 0;
    QString m_firstPercent;
    QString m_lastPercent;
};
} // namespace

void RunDownloadFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                     const std::function<void()>& done, const QString& shots)
{
    new DownloadFlow(window, log, done, shots);
}
