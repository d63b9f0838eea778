#include "LprFlow.h"

#include "FileDialogAnswerer.h"
#include "ProgramFlow.h"
#include "TreeRowDrop.h"

#include "support/PaintedChecks.h"
#include "support/WidgetClicks.h"

#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/Cell.h"
#include "download/RecordClipDialog.h"
#include "group/JXCGroupTreeView.h"
#include "lpr/PageAnpr.h"
#include "lpr/detail/LprDetailDialog.h"
#include "lpr/detail/LprPlayControl.h"
#include "lpr/detail/LprQuickAddPlate.h"
#include "lpr/panels/LprComparePanel.h"
#include "lpr/panels/LprSnapshotPanel.h"
#include "lpr/realtime/PageLprRealtime.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "lpr/trees/LprPLibModelView.h"
#include "preview/tree/GroupChanWidget.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "smart/preview/SmartPreviewWidget.h"

#include "download/player/PlayerWidget.h"

#include "Dovrel/IVMSDataGRP.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSTreeModel.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
constexpr int kChannels = 2;
constexpr int kBlocked = 2;
constexpr int kClipAfterSeconds = 6;

class LprFlow : public ProgramFlow
{
public:
    LprFlow(VMSMainWindow* window, QString folder, std::function<void(const QString&)> log,
            std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("lprflow"), std::move(log), std::move(done), std::move(shots)),
          m_folder(std::move(folder)), m_dialogs(new FileDialogAnswerer(this))
    {
        QDir().mkpath(m_folder);
        m_dialogs->path = m_folder;
        RunSteps(Steps(), kPollMs, kStepLimitMs, [this] {
            Shot(QStringLiteral("lpr-stuck"));
            if (Dialog() && Dialog()->isVisible())
                Shot(QStringLiteral("lpr-stuck-dialog"), Dialog());
            m_done();
        });
    }

private:
    PageLprRealtime* Page() const { return Visible<PageLprRealtime>(); }
    PreviewCellPanel* Cells() const { return Page() ? Page()->GetPreview()->GetCellPanel() : nullptr; }
    JXCGroupTreeView* Tree() const { return Page()->GetPreview()->GetGroupChanWidget()->GetTree(); }
    LprSnapshotPanel* Strip() const { return Page() ? Page()->GetSnapshotPanel() : nullptr; }
    LprComparePanel* Column() const { return Page() ? Page()->GetComparePanel() : nullptr; }
    LprDetailDialog* Dialog() const { return Strip() ? Strip()->GetDetailDialog() : nullptr; }
    LprPlayControl* Control() const { return Dialog() ? Dialog()->GetPlayControl() : nullptr; }
    QModelIndex GroupRow() const
    {
        const QModelIndex row = Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return Tree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    int StripPlates() const
    {
        int shown = 0;
        for (const LprView* tile : Strip() ? Strip()->GetTiles() : QList<LprView*>())
            shown += tile->HasContent() ? 1 : 0;
        return shown;
    }
    static QString PlateOf(const LprView* tile)
    {
        RefPtr<LprInfoSnapshot> copy(tile->GetSnapshotCopy());
        return tile->HasContent() ? copy->plateNumber : QString();
    }
    QString State() const override
    {
        return QStringLiteral("page=%1 working=%2 strip=%3 dialog=%4 play=%5")
            .arg(Page() ? 1 : 0)
            .arg(Cells() ? Cells()->IsCellWorking(0) : false)
            .arg(StripPlates())
            .arg(Dialog() && Dialog()->isVisible() ? 1 : 0)
            .arg(Control() ? Control()->GetPlayState() : -1);
    }
    static RecordClipDialog* ClipDialog() { return Visible<RecordClipDialog>(); }

    // The two panels' headings as painted: what is cut in them, and the "More>" each shows.
    void LogHeadings()
    {
        QWidget* snapshot = Strip()->findChild<QWidget*>(QStringLiteral("wgtheader"));
        QWidget* compare = Column()->findChild<QWidget*>(QStringLiteral("wgttitle"));
        const auto more = [](QWidget* heading) {
            const auto* button = heading->findChild<QPushButton*>(QStringLiteral("btnMore"));
            return QStringLiteral("%1/%2")
                .arg(button->text())
                .arg(PaintedChecks::TextFits(button) &&
                             button->visibleRegion().boundingRect() == button->rect()
                         ? 1
                         : 0);
        };
        m_log(QStringLiteral("lprflow headings snapshot-cut=[%1] compare-cut=[%2] more=[%3|%4]")
                  .arg(PaintedChecks::CutInside(snapshot).join(QLatin1Char(',')),
                       PaintedChecks::CutInside(compare).join(QLatin1Char(',')), more(snapshot),
                       more(compare)));
    }

    QList<Step> Steps()
    {
        return {
            OpenPageStep(QStringLiteral("pageSmartLPR")),
            {QStringLiteral("show-lane"), [this] { return Page() && GroupRow().isValid(); },
             [this] {
                 Tree()->expand(GroupRow());
                 Tree()->scrollTo(Tree()->GetModel()->index(0, 0, GroupRow()));
             }},
            {QStringLiteral("drag-lane"),
             [this] {
                 return TreeRowDrop::Ready(Tree(), Tree()->GetModel()->index(0, 0, GroupRow()), Cells());
             },
             [this] {
                 const QModelIndex row = Tree()->GetModel()->index(0, 0, GroupRow());
                 const bool dropped = TreeRowDrop::Drag(Tree(), row, Cells());
                 m_log(QStringLiteral("lprflow dragged row=[%1] dropped=%2")
                           .arg(row.data().toString())
                           .arg(dropped));
             }},
            {QStringLiteral("plates"), [this] { return Cells()->IsCellWorking(0) && StripPlates() >= 3; },
             [this] {
                 QStringList plates;
                 for (const LprView* tile : Strip()->GetTiles())
                     plates << PlateOf(tile);
                 m_plate = PlateOf(Strip()->GetTiles()[0]);
                 m_log(QStringLiteral("lprflow plates [%1]").arg(plates.join(QLatin1Char(','))));
                 LogHeadings();
                 Shot(QStringLiteral("lpr-plates"));
                 // the newest plate's details: a double click where the tile is painted
                 LprView* tile = Strip()->GetTiles()[0];
                 QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
                 QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
             }},
            {QStringLiteral("details"), [this] { return Dialog() && Dialog()->isVisible(); },
             [this] {
                 m_log(QStringLiteral("lprflow details plate=[%1] shown=[%2]")
                           .arg(m_plate, Dialog()->findChild<QLabel*>(QStringLiteral("labpalte"))->text()));
                 QTabBar* tabs = Dialog()->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
                 QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
             }},
            {QStringLiteral("video-tab"),
             [this] {
                 return Control()->GetMode() == 1 &&
                        Dialog()->findChild<QToolButton*>(QStringLiteral("btnplay"))->isVisible();
             },
             [this] { ClickCenter(Dialog()->findChild<QToolButton*>(QStringLiteral("btnplay"))); }},
            {QStringLiteral("playing"),
             [this] {
                 return Control()->GetPlayState() == LprPlayControl::kPlaying &&
                        Control()->GetPlayer()->GetState() == StatePlaying;
             },
             [this] {
                 m_log(QStringLiteral("lprflow playing clip=1"));
                 Shot(QStringLiteral("lpr-playing"), Dialog());
             }},
            // the download waits until the lane has recorded past the clip's end, 5 s after the pass
            {QStringLiteral("recorded"),
             [this] {
                 return Dialog()->GetResult() && Dialog()->GetResult()->captured.secsTo(
                                                     QDateTime::currentDateTime()) > kClipAfterSeconds;
             },
             [this] { ClickCenter(Dialog()->findChild<QToolButton*>(QStringLiteral("btndownload"))); }},
            {QStringLiteral("clip-format"), [] { return ClipDialog() != nullptr; },
             [] { ClickCenter(ClipDialog()->GetButton(ZODUD::FrameLessDialog::ConfirmButton)); }},
            {QStringLiteral("downloaded"),
             [this] { return !QDir(m_folder).entryList({QStringLiteral("*.mp4")}, QDir::Files).isEmpty(); },
             [this] {
                 const QStringList clips = QDir(m_folder).entryList({QStringLiteral("*.mp4")}, QDir::Files);
                 m_log(QStringLiteral("lprflow downloaded file=[%1]")
                           .arg(QDir(m_folder).filePath(clips.first())));
                 ClickCenter(Dialog()->findChild<QPushButton*>(QStringLiteral("btnQucikAdd")));
             }},
            {QStringLiteral("chooser"),
             [this] {
                 LprQuickAddPlate* chooser = Dialog()->GetChooser();
                 return chooser && chooser->isVisible() && chooser->GetTree()->GetModel()->rowCount() == 1;
             },
             [this] {
                 LprQuickAddPlate* chooser = Dialog()->GetChooser();
                 LprPLibModelView* tree = chooser->GetTree();
                 QStandardItem* device = tree->GetModel()->item(0);
                 QStringList names;
                 for (int row = 0; row < device->rowCount(); ++row) {
                     names << device->child(row)->text();
                     if (device->child(row)->text() == QLatin1String("Blocklist"))
                         ClickCheck(tree, device->child(row)->index());
                 }
                 m_log(QStringLiteral("lprflow chooser device=[%1] libraries=[%2]")
                           .arg(device->text(), names.join(QLatin1Char(','))));
                 Shot(QStringLiteral("lpr-quickadd"), chooser);
                 ClickCenter(chooser->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
             }},
            {QStringLiteral("added"),
             [this] {
                 return !Dialog()->GetChooser() &&
                        Dialog()->findChild<QPushButton*>(QStringLiteral("btnQucikAdd"))->isEnabled();
             },
             [this] {
                 m_log(QStringLiteral("lprflow added plate=[%1]").arg(m_plate));
                 ClickCenter(Dialog()->findChild<QPushButton*>(QStringLiteral("btncancel")));
             }},
            // the lane's plates come round again: the next pass of the added plate is blocked
            {QStringLiteral("blocked"),
             [this] {
                 for (const LprView* tile : Column()->GetTiles()) {
                     RefPtr<LprInfoSnapshot> copy(tile->GetSnapshotCopy());
                     if (tile->HasContent() && copy->plateNumber == m_plate && copy->listType == kBlocked)
                         return true;
                 }
                 return false;
             },
             [this] {
                 RefPtr<LprInfoSnapshot> copy(Column()->GetTiles()[0]->GetSnapshotCopy());
                 m_log(QStringLiteral("lprflow blocked plate=[%1] list=[%2] type=%3 dialog=%4")
                           .arg(copy->plateNumber, copy->listText)
                           .arg(copy->listType)
                           .arg(Dialog()->isVisible() ? 1 : 0));
                 Shot(QStringLiteral("lpr-blocked"));
                 m_done();
             }},
        };
    }

    QString m_folder;
    FileDialogAnswerer* m_dialogs;
    QString m_plate;
};
} // namespace

void RunLprFlow(VMSMainWindow* window, const QString& folder, const std::function<void(const QString&)>& log,
                const std::function<void()>& done, const QString& shots)
{
    new LprFlow(window, folder, log, done, shots);
}
