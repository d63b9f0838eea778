/*
 * Drives the face search page through a table of steps, each pairing a readiness test with one
 * burst of mouse or keyboard input. What one step's input sets off is what the next step's test
 * looks for, so the order of the table is the order the page needs. Page, form, dialog and tiles
 * are looked up afresh at each use, since they come and go between steps. Along the way the flow
 * logs what the widgets show, while a file dialog answerer supplies the export folder. A finished
 * run and a stuck one both end in the done callback.
 */
#include "FaceSearchFlow.h"

#include "FileDialogAnswerer.h"
#include "ProgramFlow.h"

#include "support/WidgetClicks.h"

#include "face/FaceSmartSearch.h"
#include "face/search/FaceSampleSelectDlg.h"
#include "face/search/FaceSearchRules.h"
#include "face/realtime/PageFaceSmart.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "ui_FaceSmartSearch.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/pictureWidget.h"
#include "Plimsa/progressWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QWindow>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 60000;
// Group() takes the default group only with exactly this many children, so the simulated device
// must offer four channels or the first tick never happens.
constexpr int kChannels = 4;
// The search has to bring at least this many results: the first three tiles are ticked without a
// null test.
constexpr int kExported = 3;

// Types a date and time into the edit as an operator does: the year section clicked and cleared, then the
// digits, which move on from section to section.
void TypeDateTime(QDateTimeEdit* edit, const QDateTime& value)
{
    edit->setFocus(Qt::MouseFocusReason);
    // Six pixels from the left edge lands in the first section, so the digits fill the edit from
    // its beginning.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(6, edit->height() / 2));
    // One Delete for each digit of the year.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Delete);
    // Midnight on 5 March 2024 is typed as 20240305000000: fourteen digits without separators,
    // each part zero-padded so that it fills its section and the typing moves on.
    QTest::keyClicks(edit, value.toString(QStringLiteral("yyyyMMddhhmmss")));
    QTest::keyClick(edit, Qt::Key_Tab);
}

class FaceSearchFlow : public ProgramFlow
{
public:
    FaceSearchFlow(VMSMainWindow* window, QString folder, std::function<void(const QString&)> log,
                   std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("facesearchflow"), std::move(log), std::move(done),
                      std::move(shots)),
          m_folder(std::move(folder)), m_dialogs(new FileDialogAnswerer(this))
    {
        // The parameter has been moved from by now, so the member is used. The folder is made
        // first because its path is later typed into a dialog as the answer.
        QDir().mkpath(m_folder);
        // The answerer copies its path when a dialog is shown, so it is set before any step can
        // open one.
        m_dialogs->path = m_folder;
        // The closing callback photographs the page, and the sample dialog too if it is open, then
        // still reports done so that the caller is not left waiting.
        RunSteps(Steps(), kPollMs, kStepLimitMs, [this] {
            Shot(QStringLiteral("facesearch-stuck"));
            if (Dialog())
                Shot(QStringLiteral("facesearch-stuck-dialog"), Dialog());
            m_done();
        });
    }

private:
    FaceSmartSearch* Page() const { return Visible<FaceSmartSearch>(); }
    // Needs the page to be visible: Page() is used here without a null test, so callers running
    // before it has opened must test Page() first.
    Ui::faceSmartSearch* Form() const { return Page()->GetForm(); }
    FaceSampleSelectDlg* Dialog() const { return Visible<FaceSampleSelectDlg>(); }
    // Gives null until the tree holds the default group with all its channels; the first tick
    // waits on that, so a half-filled tree is not clicked.
    QStandardItem* Group() const
    {
        QStandardItemModel* model = Form()->m_DeviceTree->getModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const IVMSData* group = Form()->m_DeviceTree->getItemData(model->item(row));
            if (group && group->GetID() == IVMSDataGRP::kDefaultGroupId &&
                model->item(row)->rowCount() == kChannels)
                return model->item(row);
        }
        return nullptr;
    }
    // Null for a missing list, a row past the end or a row whose widget is not a picture, which
    // lets a readiness test poll a list that is still filling.
    pictureWidget* Tile(QListWidget* list, int i) const
    {
        QListWidgetItem* item = list ? list->item(i) : nullptr;
        return item ? qobject_cast<pictureWidget*>(list->itemWidget(item)) : nullptr;
    }
    QListWidget* DialogList() const
    {
        return Dialog() ? Dialog()->findChild<QListWidget*>(QStringLiteral("listWidget")) : nullptr;
    }
    QString State() const override
    {
        // A count of -1 means the page is not visible, while 0 means it is visible and empty;
        // before the page opens this reads page=0 results=-1 samples=-1 dialog=0 playing=0.
        return QStringLiteral("page=%1 results=%2 samples=%3 dialog=%4 playing=%5")
            .arg(Page() ? 1 : 0)
            .arg(Page() ? Page()->GetSession()->GetResults()->size() : -1)
            .arg(Page() ? Page()->GetSamples().size() : -1)
            .arg(Dialog() ? 1 : 0)
            .arg(Page() && Page()->IsPlaying() ? 1 : 0);
    }
    void ClickTileBox(pictureWidget* tile) { ClickBox(tile->findChild<QCheckBox*>(QStringLiteral("check"))); }

    QList<Step> Steps()
    {
        // Taken once and captured by value, so both ends of the range fall on the same day even if
        // midnight passes during the run.
        const QDate yesterday = QDate::currentDate().addDays(-1);
        return {
            OpenPageStep(QStringLiteral("pageFaceSearchButton")),
            {QStringLiteral("tick-channel"), [this] { return Page() && Group(); },
             [this] {
                 // A child row has no place on screen to click until its group is expanded.
                 Form()->m_DeviceTree->expand(Group()->index());
                 ClickCheck(Form()->m_DeviceTree, Group()->child(0)->index());
             }},
            {QStringLiteral("yesterday"), [this] { return Group()->child(0)->checkState() == Qt::Checked; },
             [this, yesterday] {
                 TypeDateTime(Form()->dateTimeEditBegin, QDateTime(yesterday, QTime(0, 0, 0)));
                 TypeDateTime(Form()->dateTimeEditEnd, QDateTime(yesterday, QTime(23, 59, 59)));
                 // the sample source as the box paints it: cut to its field when it does not fit
                 QComboBox* source = Form()->comboBoxSrc;
                 QStyleOptionComboBox option;
                 option.initFrom(source);
                 // The width the style leaves for the text, without the arrow. Eliding to it
                 // returns the text unchanged if it fits, so source and painted-source differ in
                 // the log when the box cuts it.
                 const QRect field = source->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                     QStyle::SC_ComboBoxEditField, source);
                 // the page's tab shows the face, as the other face pages, not a speaker
                 QTabWidget* tabs = m_window->GetTabWidget();
                 // Icons have no equality operator, so both are rendered at the same size and
                 // compared as images.
                 const QImage shown = tabs->tabIcon(tabs->currentIndex()).pixmap(QSize(30, 30)).toImage();
                 m_log(QStringLiteral("facesearchflow tab-icon face=%1")
                           .arg(shown == PageFaceSmart::TabIcon().pixmap(QSize(30, 30)).toImage() ? 1 : 0));
                 m_log(QStringLiteral("facesearchflow range [%1] [%2] source=[%3] painted-source=[%4]")
                           .arg(Form()->dateTimeEditBegin->dateTime().toString(Qt::ISODate),
                                Form()->dateTimeEditEnd->dateTime().toString(Qt::ISODate),
                                source->currentText(),
                                source->fontMetrics().elidedText(source->currentText(), Qt::ElideRight,
                                                                 field.width())));
                 // Last in the act, because a click that opens a modal dialog comes back only when
                 // that dialog closes.
                 ClickCenter(Form()->btnAddSample);
             }},
            {QStringLiteral("sample-dialog"),
             [this] {
                 // The dialog may be up before its databases are listed; searching waits for at
                 // least one entry.
                 auto* combo = Dialog()
                                   ? Dialog()->findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"))
                                   : nullptr;
                 return combo && combo->count() > 0;
             },
             [this] { ClickCenter(Dialog()->findChild<QPushButton*>(QStringLiteral("btnSearch"))); }},
            {QStringLiteral("pick-sample"), [this] { return Tile(DialogList(), 0) != nullptr; },
             [this] {
                 m_log(QStringLiteral("facesearchflow library pictures=%1 first=[%2]")
                           .arg(DialogList()->count())
                           .arg(Tile(DialogList(), 0)->getInfo()));
                 ClickTileBox(Tile(DialogList(), 0));
             }},
            {QStringLiteral("confirm-sample"), [this] { return Tile(DialogList(), 0)->isChecked(); },
             [this] {
                 Shot(QStringLiteral("facesearch-samples"), Dialog());
                 // The next step wants the dialog gone and exactly one sample on the page, so a
                 // confirmation that added nothing does not lead to a search.
                 ClickCenter(Dialog()->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
             }},
            {QStringLiteral("search"), [this] { return !Dialog() && Page()->GetSamples().size() == 1; },
             [this] { ClickCenter(Form()->btnSearch); }},
            {QStringLiteral("results"), [this] { return Page()->GetCurrentPage() == 1; },
             [this] {
                 QStringList times;
                 for (const FaceSearchResult* result : *Page()->GetSession()->GetResults())
                     times.append(FaceSearchRules::TimeText(result->picture.time));
                 // Sorted as text, so the logged times do not depend on the order in which the
                 // results arrived.
                 times.sort();
                 m_log(QStringLiteral("facesearchflow results n=%1 page=[%2] first=[%3] times=[%4]")
                           .arg(Page()->GetSession()->GetResults()->size())
                           .arg(Form()->labelPageNum->text(), Tile(Form()->listWidget, 0)->getInfo(),
                                times.join(QLatin1Char(','))));
                 Shot(QStringLiteral("facesearch-results"));
                 QListWidget* list = Form()->listWidget;
                 ClickRow(list, list->model()->index(0, 0), true);
             }},
            {QStringLiteral("playing"),
             [this] { return Page()->IsPlaying() && Form()->sliderPlay->value() >= 3; },
             [this] {
                 // The step waited for the slider to reach 3, so the logged offset comes from a
                 // playback that has moved on, not one that has just begun.
                 m_log(QStringLiteral("facesearchflow playing face=[%1] offset=%2 similarity=[%3]")
                           .arg(Tile(Form()->listWidget, 0)->getInfo())
                           .arg(Form()->sliderPlay->value())
                           .arg(Form()->similarValue->text()));
                 Shot(QStringLiteral("facesearch-playing"));
                 ClickCenter(Form()->btnStop);
             }},
            {QStringLiteral("pick-three"), [this] { return !Page()->IsPlaying(); },
             [this] {
                 // Export waits until the selection counts exactly these three and the recording
                 // box is ticked, so a lost click holds the flow there instead of exporting less.
                 for (int i = 0; i < kExported; ++i)
                     ClickTileBox(Tile(Form()->listWidget, i));
                 ClickBox(Form()->checkBox_Rec);
             }},
            {QStringLiteral("export"),
             [this] {
                 return Page()->GetSelection().size() == kExported && Form()->checkBox_Rec->isChecked();
             },
             [this] { ClickCenter(Form()->btnExportSelect); }},
            {QStringLiteral("exported"), [this] { return Page()->GetProgressDialog()->isEnded(); },
             [this] {
                 progressWidget* progress = Page()->GetProgressDialog();
                 // The listing shows whatever the folder holds, sorted by name; files left from an
                 // earlier run would appear in it too.
                 m_log(QStringLiteral("facesearchflow exported total=%1 success=%2 fail=%3 files=[%4]")
                           .arg(progress->maximum())
                           .arg(progress->success())
                           .arg(progress->failure())
                           .arg(QDir(m_folder).entryList(QDir::Files, QDir::Name).join(QLatin1Char('|'))));
                 Shot(QStringLiteral("facesearch-export"), progress);
                 // The export has ended by now, so this button only closes the dialog, and the
                 // last step waits for it to disappear.
                 ClickCenter(progress->GetButton(ZODUD::FrameLessDialog::CancelButton));
             }},
            {QStringLiteral("closed"), [this] { return !Page()->GetProgressDialog()->isVisible(); },
             [this] {
                 // Tells a completed run from a stuck one, which calls m_done without this line.
                 m_log(QStringLiteral("facesearchflow done"));
                 m_done();
             }},
        };
    }

    QString m_folder;
    // Child of the flow; it watches the whole application for file dialogs for as long as the flow
    // lives.
    FileDialogAnswerer* m_dialogs;
};
} // namespace

void RunFaceSearchFlow(VMSMainWindow* window, const QString& folder,
                       const std::function<void(const QString&)>& log, const std::function<void()>& done,
                       const QString& shots)
{
    // The constructor sets the steps going and the pointer is not kept; the caller learns of the
    // end through done, not from this function returning.
    new FaceSearchFlow(window, folder, log, done, shots);
}
