/*
 * Plays a slideshow of recorded pictures through the playback page with simulated input and checks
 * the files it downloads. The steps type yesterday's date, tick the first channel, search, choose
 * a four-panel layout, select ten pictures and play them page by page to the end. The conditions
 * read counts from the result table, the panels and the page, so a step starts only when the one
 * before has had its effect. Meanwhile an application-wide event filter logs and confirms message
 * boxes, which would otherwise hold up the run.
 */
#include "PictureFlow.h"

#include "ProgramFlow.h"

#include "support/WidgetClicks.h"

#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/picture/PageImageViewer.h"
#include "playback/classic/picture/PicutreSearchResult.h"
#include "playback/classic/picture/PictureViewerCtrl.h"
#include "playback/classic/picture/PictureViewerPanel.h"
#include "playback/classic/picture/UxPagePlayback.h"
#include "playback/classic/picture/UxRecordSearch.h"
#include "preview/layout/ViewSelectWnd.h"
#include "shell/PlaybackFrameHost.h"
#include "shell/VMSMainWindow.h"
#include "ui_RecordSearch.h"
#include "ui_picviewerctrl.h"

#include "Plimsa/CombineToolBox.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/TableView.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/autoFitPushButton.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 200;
// Limit handed to RunSteps: 120000 ms is 600 polls of 200 ms.
constexpr int kStepLimitMs = 120000;
constexpr int kPanels = 4;
// The search must find at least this many rows, and the selection must then be exactly this many.
// With four panels, ten pictures make pages of 4, 4 and 2.
constexpr int kPictures = 10;

class PictureFlow : public ProgramFlow
{
public:
    // The day is fixed once, at construction, so the typed date and the later comparison agree
    // even if midnight passes during the run.
    PictureFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
                QString shots)
        : ProgramFlow(window, QStringLiteral("pictureflow"), std::move(log), std::move(done),
                      std::move(shots)),
          m_day(QDate::currentDate().addDays(-1))
    {
        // Installed before the steps start, so a message box raised by the very first step is
        // caught too.
        qApp->installEventFilter(this);
        RunSteps(Steps(), kPollMs, kStepLimitMs, QStringLiteral("picture-stuck"));
    }

    // Message boxes are written down and confirmed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the events of the whole application, so all but Show leave at once.
        if (event->type() != QEvent::Show)
            return false;
        if (auto* message = qobject_cast<QMessageBox*>(watched)) {
            m_log(QStringLiteral("pictureflow message shown [%1]").arg(message->text()));
            // The box is only about to be shown when the filter runs, so the click is put off by
            // one poll. With the box as the timer's context, the call is dropped if the box is
            // destroyed first.
            QTimer::singleShot(kPollMs, message, [message] {
                // Presses the first button in the box's list, whatever its role, and does nothing
                // for a box without buttons.
                if (QAbstractButton* ok = message->buttons().value(0))
                    ClickCenter(ok);
            });
        }
        // Returning false lets the box handle its own Show event; true would swallow it.
        return false;
    }

private:
    // Null until the playback frame is open, and again if the frame is destroyed, as m_frame then
    // clears itself.
    PageImageViewer* Page() const
    {
        return m_frame ? qobject_cast<PageImageViewer*>(m_frame->PicturePage()) : nullptr;
    }
    // This and the accessors below use Page() unchecked. They are for steps that run after the
    // page has been seen, or for code that tests Page() first.
    UxRecordSearch* Search() const { return Page()->Layout()->GetRecordSearch(); }
    GroupTreeView* Tree() const { return Search()->Form()->treeViewGroup; }
    Ui::picviewerctrl* Bar() const { return Page()->Layout()->GetViewerCtrl()->Form(); }
    PicutreSearchResult* Results() const { return Page()->Results(); }
    PictureViewerPanel* Panel() const { return Page()->Layout()->GetViewerPanel(); }
    // Counts n from 1 and looks in the first top-level row with at least n children. With an empty
    // group followed by a group of two, Channel(1) is the first child of the second group. Null
    // means the tree has not loaded yet.
    QStandardItem* Channel(int n) const
    {
        QStandardItemModel* model = Page() ? qobject_cast<QStandardItemModel*>(Tree()->model()) : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->item(row)->rowCount() >= n)
                return model->item(row)->child(n - 1);
        return nullptr;
    }
    // A panel counts once it holds a picture. Without a page the loop does not start, and the
    // result is 0.
    int PanelsShowing() const
    {
        int showing = 0;
        for (int i = 0; Page() && i < Panel()->GetGridCount(); ++i)
            showing += Panel()->GetIndexGrid(i)->Picture().isNull() ? 0 : 1;
        return showing;
    }
    // Has to work at any moment, also before the page exists, so it leaves early rather than reach
    // through a null page.
    QString State() const override
    {
        if (!Page())
            return QStringLiteral("page=0");
        return QStringLiteral("visible=%1 rows=%2 panels=%3 showing=%4 page=%5 stopped=%6 shown=%7")
            .arg(Page()->isVisible() ? 1 : 0)
            .arg(Results()->Model()->rowCount())
            .arg(Panel()->GetGridCount())
            .arg(PanelsShowing())
            .arg(Page()->PageIndex())
            .arg(Page()->IsStopped() ? 1 : 0)
            .arg(Page()->PicturesShown());
    }
    void ClickTab(int tab)
    {
        ZODUD::ToolBoxWidget* widget = m_frame->GetNavigationBox()->GetToolBox()->GetTab(tab);
        ClickCenter(widget->GetHeader());
        m_log(QStringLiteral("pictureflow tab clicked=%1").arg(tab));
    }
    // The row belongs to the result model, which the table shows directly. Scrolling comes first,
    // because a row outside the viewport has no place there to click.
    void ClickTableRow(int row, Qt::KeyboardModifiers modifiers)
    {
        ZODUD::TableView* table = Results()->Table();
        const QModelIndex index = Results()->Model()->index(row, 2);
        table->scrollTo(index);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualRect(index).center());
    }

    QList<Step> Steps()
    {
        return {
            {QStringLiteral("open"), [this] { return m_window->isVisible(); },
             [this] {
                 m_window->resize(1600, 900);
                 // The frame may not be visible yet when this returns, so the next step waits for
                 // that before it clicks a tab.
                 m_frame = PlaybackFrameHost::Open(m_window);
                 m_log(QStringLiteral("pictureflow opened frame=%1 page=%2")
                           .arg(m_frame ? 1 : 0)
                           .arg(Page() ? 1 : 0));
             }},
            {QStringLiteral("tab"), [this] { return m_frame && m_frame->isVisible(); },
             [this] { ClickTab(PagePlaybackFrame::kPictureTab); }},
            {QStringLiteral("type-day"), [this] { return Page() && Page()->isVisible() && Channel(1); },
             [this] {
                 Shot(QStringLiteral("picture-tab"));
                 QDateEdit* edit = Search()->Form()->m_dateEdit;
                 edit->setFocus(Qt::MouseFocusReason);
                 // Clicks 6 pixels from the left edge, to put the cursor at the start of the date
                 // before the deletes and digits are sent.
                 QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(6, edit->height() / 2));
                 for (int i = 0; i < 4; ++i)
                     QTest::keyClick(edit, Qt::Key_Delete);
                 // The digits go in without separators: 9 March 2024 is typed as 20240309. The
                 // next step waits until the editor's date equals m_day, so a misread entry does
                 // not reach the search.
                 QTest::keyClicks(edit, m_day.toString(QStringLiteral("yyyyMMdd")));
                 m_log(QStringLiteral("pictureflow typed day=[%1]").arg(edit->text()));
             }},
            {QStringLiteral("tick"), [this] { return Search()->Form()->m_dateEdit->date() == m_day; },
             [this] {
                 QStandardItem* camera = Channel(1);
                 // The channel's group must be open before its tick box has a place on screen to
                 // click.
                 Tree()->expand(camera->parent()->index());
                 ClickCheck(Tree(), camera->index());
                 // The state is logged as a number, where 2 means checked.
                 m_log(QStringLiteral("pictureflow ticked channel=1 state=%1").arg(camera->checkState()));
             }},
            {QStringLiteral("search"), [this] { return Channel(1)->checkState() == Qt::Checked; },
             [this] { ClickCenter(Search()->Form()->devSearchButton); }},
            {QStringLiteral("layout"), [this] { return Results()->Model()->rowCount() >= kPictures; },
             [this] {
                 m_log(QStringLiteral("pictureflow found rows=%1 entry=[%2]")
                           .arg(Results()->Model()->rowCount())
                           .arg(Results()->ChannelCombo()->currentText()));
                 Shot(QStringLiteral("picture-found"));
                 // the bar's layout button stays hidden: its slot opens the picker
                 QMetaObject::invokeMethod(Page()->Layout()->GetViewerCtrl(), "OnSelectGridLayout");
             }},
            {QStringLiteral("four"), [this] { return Page()->Layout()->Picker()->isVisible(); },
             [this] {
                 // The button is found by its object name inside the picker, which must be open
                 // for the click to land.
                 auto* four =
                     Page()->Layout()->Picker()->findChild<QToolButton*>(QStringLiteral("btnViews4"));
                 ClickCenter(four);
             }},
            {QStringLiteral("select"), [this] { return Panel()->GetGridCount() == kPanels; },
             [this] {
                 m_log(QStringLiteral("pictureflow panels=%1").arg(Panel()->GetGridCount()));
                 // the results dock again with the list button; a click picks the first, a shift-click the
                 // tenth
                 if (!Results()->isVisible())
                     ClickCenter(Bar()->tbdwonlist);
                 // The plain click must come first: it sets the anchor from which the shift-click
                 // extends. Rows 0 to 9 then make ten selected rows, the number the play step
                 // waits for.
                 ClickTableRow(0, Qt::NoModifier);
                 ClickTableRow(kPictures - 1, Qt::ShiftModifier);
                 m_log(QStringLiteral("pictureflow selected rows=%1")
                           .arg(Results()->Table()->selectionModel()->selectedRows().size()));
             }},
            {QStringLiteral("play"),
             [this] { return Results()->Table()->selectionModel()->selectedRows().size() == kPictures; },
             [this] {
                 // The pause button's visibility is logged straight after the press, to show
                 // whether the bar has changed over to playing.
                 ClickCenter(Bar()->tbplay);
                 m_log(QStringLiteral("pictureflow play pressed pause=%1")
                           .arg(Bar()->tbpause->isVisible() ? 1 : 0));
             }},
            {QStringLiteral("first-page"), [this] { return PanelsShowing() == kPanels; },
             [this] {
                 // All four panels hold a picture at this point, which is the first full page of
                 // the show.
                 m_log(QStringLiteral("pictureflow page shown page=%1 showing=%2")
                           .arg(Page()->PageIndex())
                           .arg(PanelsShowing()));
                 Shot(QStringLiteral("picture-slideshow"));
             }},
            {QStringLiteral("next-page"),
             [this] { return Page()->PageIndex() >= 1 && Page()->PicturesShown() >= 8; },
             [this] {
                 // Index 1 with eight pictures shown means two pages of four, so the show has
                 // moved on by itself with no click in between.
                 m_log(QStringLiteral("pictureflow advanced page=%1 shown=%2")
                           .arg(Page()->PageIndex())
                           .arg(Page()->PicturesShown()));
             }},
            {QStringLiteral("end"), [this] { return Page()->IsStopped(); },
             [this] {
                 // The stopped state is tested only after the second page was seen, so a show that
                 // has not started yet cannot pass for one that has ended.
                 m_log(QStringLiteral("pictureflow show ended shown=%1 play=%2")
                           .arg(Page()->PicturesShown())
                           .arg(Bar()->tbplay->isVisible() ? 1 : 0));
                 Shot(QStringLiteral("picture-ended"));
                 // the folder opened by the desktop is written down instead
                 Results()->SetOpener([this](const QString& path) { m_opened = path; });
                 if (!Results()->isVisible())
                     ClickCenter(Bar()->tbdwonlist);
                 // Pressed only after the opener is replaced, since the path handed to it is what
                 // fills m_opened and lets the next step go on.
                 ClickCenter(Results()->DownloadButton());
             }},
            {QStringLiteral("download"),
             [this] { return !m_opened.isEmpty() && !Results()->IsDownloading(); },
             [this] {
                 const QStringList files = QDir(m_opened).entryList({QStringLiteral("*.jpg")}, QDir::Files);
                 // Loads each file as an image, because a file that exists may still be
                 // unreadable. Ten files with one broken picture are logged as files=10 opened=9.
                 int open = 0;
                 for (const QString& name : files)
                     open += QImage(m_opened + QLatin1Char('/') + name).isNull() ? 0 : 1;
                 m_log(QStringLiteral("pictureflow downloaded folder=[%1] files=%2 opened=%3 names=[%4]")
                           .arg(m_opened)
                           .arg(files.size())
                           .arg(open)
                           .arg(files.join(QLatin1Char(','))));
                 m_log(QStringLiteral("pictureflow done"));
                 // Called last, after the downloaded files have been read and logged, because it
                 // ends the run.
                 m_done();
             }},
        };
    }

    QDate m_day;
    QPointer<PagePlaybackFrame> m_frame;
    // Empty until the replaced opener is called, so it also serves as the sign that the download
    // has handed over its folder.
    QString m_opened;
};
} // namespace

// The new object starts its steps from its constructor and is not returned. It copies the
// callbacks, while the window must outlive the run.
void RunPictureFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                    const std::function<void()>& done, const QString& shots)
{
    new PictureFlow(window, log, done, shots);
}
