/*
 * Works the e-map page with made-up mouse, key, wheel and drag events, in one of two modes. The
 * build mode adds a map through the picture dialog, drags three tree rows onto it, zooms, moves a
 * camera and saves. The other mode starts from such a saved map: it opens a camera's live preview,
 * then waits for the camera's icon to blink and settle. Both are lists of steps run by FlowSteps,
 * where a step's condition waits for what the action before it caused. File dialogs are answered
 * apart from the steps, by an event filter that takes the path from m_nextFile.
 */
#include "EMapFlow.h"

#include "ProgramFlow.h"
#include "StagedFlow.h"

#include "support/PaintedChecks.h"
#include "support/WidgetClicks.h"

#include "device/tools/PreviewForm.h"
#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
#include "emap/PageEMapCtrlView.h"
#include "emap/PicEditDlg.h"
#include "group/JXCGroupTreeViewEmap.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "ui_PageEMapCtrlView.h"
#include "ui_PicEditDlg.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSTreeModel.h"
#include "Plimsa/VideoGrid.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {
// Also the delay between a file dialog's show event and the typing of its answer.
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
const QString kMapName = QStringLiteral("Ground floor");
// Where the operator drops the two cameras and the alarm input, in the canvas's viewport at zoom 1.
const QPoint kDrops[] = {{300, 200}, {600, 420}, {420, 560}};
// Tree rows under the default group: the map binding first (once the group has a map), then the members.
constexpr int kCameraRows[] = {1, 2};

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

using StagedFlow::Server;

class EMapFlow : public ProgramFlow
{
public:
    EMapFlow(VMSMainWindow* window, QString mode, QString files, std::function<void(const QString&)> log,
             std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("emapflow"), std::move(log), std::move(done), std::move(shots)),
          m_mode(std::move(mode)), m_files(std::move(files)),
          m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("emap-stuck")))
    {
        // The file dialog is created outside this class, so the filter sits on the application,
        // where the show events of all widgets pass. It has to be in place before the steps start.
        qApp->installEventFilter(this);
        // Any mode other than "build" runs the check steps, which need a map with three items
        // already saved.
        m_steps->Start(m_mode == QLatin1String("build") ? BuildSteps() : CheckSteps());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            // The path is copied now, as the member may have changed by the time the timer fires.
            const QString path = m_nextFile;
            // The delay lets the show event finish before keys are sent, and the timer also fires
            // inside the event loop of a modal dialog. With the dialog as context, the call is
            // dropped if the dialog is destroyed first.
            QTimer::singleShot(kPollMs, dialog, [this, dialog, path] { AnswerDialog(dialog, path); });
        }
        // The event is only watched: false lets it go on to the dialog, which would otherwise not
        // handle its own show.
        return false;
    }

private:
    // Null while the page is not visible; Canvas() and Tree() pass that null on, so a condition
    // can ask them before the page has opened.
    PageEMapCtrlView* Page() const { return Visible<PageEMapCtrlView>(); }
    EMapImageCtrl* Canvas() const { return Page() ? Page()->canvas() : nullptr; }
    JXCGroupTreeViewEmap* Tree() const { return Page() ? Page()->tree() : nullptr; }
    QModelIndex GroupRow() const
    {
        return Tree() ? Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId) : QModelIndex();
    }
    // Counts the rows directly under the default group, 0 while the tree or the group is missing.
    // The build steps use it to see the group grow from 4 rows to 5 once the map binding is added.
    int Members() const { return GroupRow().isValid() ? Tree()->GetModel()->rowCount(GroupRow()) : 0; }
    // The operator types the path into the dialog's name field and presses Return.
    void AnswerDialog(QFileDialog* dialog, const QString& path)
    {
        // The field goes by the name it has in Qt's own file dialog. Without the field or a path
        // the dialog is rejected, so that it does not stay open and block the flow.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || path.isEmpty()) {
            dialog->reject();
            return;
        }
        name->setFocus();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    }
    // Items on the canvas: kind:name@x,y (picture pixels) in canvas order.
    QString Items() const
    {
        QStringList items;
        // The canvas is tested in the loop condition, so without a canvas the result is an empty
        // string.
        for (int i = 0; Canvas() && i < Canvas()->itemCount(); ++i) {
            const EMapItem* item = Canvas()->itemAt(i);
            items << QStringLiteral("%1:%2@%3,%4")
                         .arg(item->kind())
                         .arg(item->nameText())
                         .arg(item->picturePos().x())
                         .arg(item->picturePos().y());
        }
        return items.join(QLatin1Char(' '));
    }
    // The stored points of the shown map, in the same form.
    QString Stored() const
    {
        RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
        // The binder is filled by the call, and a result other than 0 gives an empty string, the
        // same as a map without points. Callers can therefore tell "points are stored" from the
        // rest, but not a failure from an empty map.
        if (!Page() || JXCGetEMapBinder(Server(), Page()->shownBinder(), binder.get()) != 0)
            return QString();
        QStringList points;
        auto add = [&points](int kind, const EMapPointItem* point) {
            points << QStringLiteral("%1@%2,%3").arg(kind).arg(point->x).arg(point->y);
        };
        // Channels come first and alarm inputs after them, without names, while Items() keeps the
        // canvas order. The two texts are to be compared point by point, not as whole strings.
        for (int i = 0; i < binder->GetVideoChnCount(); ++i)
            add(1, binder->FindVideoChnByIndex(i));
        for (int i = 0; i < binder->GetAlarmPortCount(); ++i)
            add(2, binder->FindAlarmPortByIndex(i));
        return points.join(QLatin1Char(' '));
    }
    // Each part falls back to 0 or to nothing when the page or canvas is missing, so the state can
    // be logged at any moment of the flow.
    QString State() const override
    {
        return QStringLiteral("page=%1 members=%2 map=%3 binder=%4 items=[%5] factor=%6")
            .arg(Page() ? 1 : 0)
            .arg(Members())
            .arg(Canvas() && Canvas()->isMapLoaded() ? 1 : 0)
            .arg(Page() ? Page()->shownBinder() : 0)
            .arg(Items())
            .arg(Canvas() ? Canvas()->factor() : 0);
    }
    void OpenEMap()
    {
        // The drop points are fixed viewport pixels, the lowest at y 560, so the window gets a
        // fixed size that has room for them before the page opens.
        m_window->resize(1600, 900);
        m_window->GetTabWidget()->setCurrentIndex(0);
        ClickCenter(
            m_window->GetControlPanel()->findChild<NavigationButton*>(QStringLiteral("pageEMMapButton")));
    }
    // A row dragged from the tree onto the map: pressed where the tree paints it and moved away, which
    // starts the tree's drag; the drag's data then reaches the map at the drop point as the window system
    // delivers it (the test platform runs no drag loop of its own).
    void DragRowTo(const QModelIndex& row, const QPoint& drop)
    {
        // The row is scrolled into view first, because the press needs a position inside the
        // visible viewport.
        Tree()->scrollTo(row);
        const QPoint start = Tree()->visualRect(row).center();
        QTest::mousePress(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // 30 pixels is more than Qt's usual start distance for a drag, so the tree can take the
        // press and move as a drag and not as a click.
        QTest::mouseMove(Tree()->viewport(), start + QPoint(30, 0));
        // The data is made for the tree's current index, which the press above has to have set to
        // the dragged row. The pointer owns the data until the function ends, as the drag events
        // below only refer to it.
        std::unique_ptr<QMimeData> mime(Tree()->CreateDragMimeData(Tree()->currentIndex()));
        QTest::mouseRelease(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
        if (!mime)
            return;
        QWidget* target = Canvas()->viewport();
        // Enter, move and drop are sent in the order Qt delivers them, since a target may prepare
        // in one what it uses in the next.
        QDragEnterEvent enter(drop, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(drop, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        m_log(QStringLiteral("emapflow drag accepted=%1").arg(move.isAccepted() ? 1 : 0));
        // Qt gives no drop to a target that refused the move, so none is sent here either. The
        // item count then stays as it was and the next step waits in vain.
        if (!move.isAccepted())
            return;
        QDropEvent dropped(drop, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }
    void Wheel(int delta)
    {
        // A delta of 120 is one notch of a common wheel. The event goes to the viewport's centre,
        // with matching local and global positions.
        QWidget* target = Canvas()->viewport();
        const QPoint at = target->rect().center();
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    EMapItem* Camera(int index) const
    {
        int cameras = 0;
        for (int i = 0; Canvas() && i < Canvas()->itemCount(); ++i) {
            EMapItem* item = Canvas()->itemAt(i);
            // The counter moves on for cameras alone, as the kind is tested first. With a camera,
            // an alarm input and a camera on the canvas, index 1 gives the third item. Null when
            // there are fewer cameras.
            if (item->kind() == EMapKindCamera && cameras++ == index)
                return item;
        }
        return nullptr;
    }
    // The item's name band, the label beside its icon.
    static QLabel* NameBand(EMapItem* item)
    {
        // Only direct children are searched, and the icon is itself a label, so it has to be left
        // out by comparison.
        for (QLabel* label : item->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (label != item->iconLabel())
                return label;
        return nullptr;
    }
    // What the preview window shows under its picture: both stream choices whole, no channel list.
    QString PreviewTexts() const
    {
        // The preview is used without a test, so this may be called only after PreviewPlaying()
        // has held.
        PreviewForm* form = Preview();
        return QStringLiteral("main=[%1] fits=%2 sub=[%3] fits=%4 channels=%5")
            .arg(form->MainStreamButton()->text())
            .arg(PaintedChecks::TextFits(form->MainStreamButton()) ? 1 : 0)
            .arg(form->SubStreamButton()->text())
            .arg(PaintedChecks::TextFits(form->SubStreamButton()) ? 1 : 0)
            .arg(form->ChannelBox()->isVisible() ? 1 : 0);
    }
    PreviewForm* Preview() const
    {
        // The last entry is taken as the preview just opened; null while the page or its list is
        // empty.
        return Page() && !Page()->previews().empty() ? Page()->previews().back() : nullptr;
    }
    bool PreviewPlaying() const
    {
        PreviewForm* form = Preview();
        ZODUD::VideoGrid* window = form ? form->VideoWindow() : nullptr;
        // Playing alone is not enough, as a stream can be started before its first picture
        // arrives. The render view is tested before it is asked for a picture.
        return window && form->isVisible() && window->IsPlaying() && window->GetRenderView() &&
               window->GetRenderView()->HasPicture();
    }
    void ChooseFile(const char* name)
    {
        // The path must be set before the click: the click brings up the file dialog, and its show
        // event is what makes the filter read the path.
        m_nextFile = m_files + QLatin1Char('/') + QLatin1String(name);
        ClickCenter(Visible<PicEditDlg>()->GetForm()->pushButtonBrowse);
    }

    QList<Step> BuildSteps();
    QList<Step> CheckSteps();

    QString m_mode;
    QString m_files;
    FlowSteps* m_steps;
    // The answer for the next file dialog. It stays set after use, so ChooseFile replaces it for
    // each picture.
    QString m_nextFile;
    QPoint m_moved;
};

// The picture dialog gets three files in turn, and the flow goes on from the first two when the
// dialog is up after Confirm. The drags, the zoom and the move follow, each waiting for the item
// count or factor that the step before should have produced.
QList<Step> EMapFlow::BuildSteps()
{
    QList<Step> steps = {
        {QStringLiteral("emap-button"), [] { return true; }, [this] { OpenEMap(); }},
        // the simulator's channels and alarm inputs join the default group once the device is logged in
        {QStringLiteral("tree"), [this] { return Page() && Page()->IsReady() && Members() == 4; },
         [this] {
             m_log(QStringLiteral("emapflow opened %1").arg(State()));
             ClickCenter(Canvas()->addImageButton());
         }},
        {QStringLiteral("dialog"), [] { return Visible<PicEditDlg>() != nullptr; },
         [this] {
             PicEditDlg* dialog = Visible<PicEditDlg>();
             dialog->GetForm()->lineEditName->setFocus();
             // The name is typed once; the later tries change the file alone, so they rely on the
             // name staying in the field.
             QTest::keyClicks(dialog->GetForm()->lineEditName, kMapName);
             ChooseFile("huge.png");
         }},
        {QStringLiteral("huge-chosen"),
         [] { return Visible<PicEditDlg>()->GetForm()->lineEditPath->text().endsWith("huge.png"); },
         [] { ClickCenter(Visible<PicEditDlg>()->GetButton(ZODUD::FrameLessDialog::ConfirmButton)); }},
        {QStringLiteral("damaged"), [] { return Visible<PicEditDlg>() != nullptr; },
         [this] {
             m_log(QStringLiteral("emapflow huge refused dialog=1"));
             ChooseFile("damaged.png");
         }},
        {QStringLiteral("damaged-chosen"),
         [] { return Visible<PicEditDlg>()->GetForm()->lineEditPath->text().endsWith("damaged.png"); },
         [] { ClickCenter(Visible<PicEditDlg>()->GetButton(ZODUD::FrameLessDialog::ConfirmButton)); }},
        {QStringLiteral("floor"), [] { return Visible<PicEditDlg>() != nullptr; },
         [this] {
             m_log(QStringLiteral("emapflow damaged refused dialog=1"));
             ChooseFile("floor.png");
         }},
        {QStringLiteral("floor-chosen"),
         [] {
             // The wait is for the picture in the preview label, not just for the path as with the
             // two files before, so the picture taken next shows the map in the dialog.
             const QLabel* preview = Visible<PicEditDlg>()->GetForm()->labelPreview;
             return !preview->pixmap(Qt::ReturnByValue).isNull();
         },
         [this] {
             Shot(QStringLiteral("emap-add-map"), Visible<PicEditDlg>());
             ClickCenter(Visible<PicEditDlg>()->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
         }},
        {QStringLiteral("map-shown"),
         [this] { return !Visible<PicEditDlg>() && Canvas()->isMapLoaded() && Page()->shownBinder() > 0; },
         [this] {
             m_log(QStringLiteral("emapflow map %1").arg(State()));
             // The drag steps check for edit mode, so this click has to come before them.
             ClickCenter(Page()->form()->pushButtonMapEdit);
         }},
    };
    // Two cameras and the first alarm input, dragged by their rows; the tree shows the map binding first.
    const int rows[] = {kCameraRows[0], kCameraRows[1], 3};
    // The item count doubles as the step's turn. The first pass drags row 1 to (300, 200) on an
    // empty canvas, the second row 2 to (600, 420) with one item there, the third row 3 to (420,
    // 560) with two.
    for (int i = 0; i < 3; ++i) {
        steps << Step{
            QStringLiteral("drag-%1").arg(i + 1),
            [this, i] { return Page()->isEditing() && Members() == 5 && Canvas()->itemCount() == i; },
            [this, i, rows] { DragRowTo(Tree()->GetModel()->index(rows[i], 0, GroupRow()), kDrops[i]); }};
    }
    steps << Step{QStringLiteral("placed"), [this] { return Canvas()->itemCount() == 3; },
                  [this] {
                      m_log(QStringLiteral("emapflow placed %1").arg(State()));
                      Wheel(120);
                  }};
    steps << Step{QStringLiteral("zoomed"), [this] { return Canvas()->factor() > 1.0F; },
                  [this] {
                      m_log(QStringLiteral("emapflow zoomed %1").arg(State()));
                      // the second camera dragged by its icon 80 pixels right and 40 down
                      EMapItem* item = Camera(1);
                      const QPoint icon = item->iconLabel()->geometry().center();
                      QTest::mousePress(item, Qt::LeftButton, Qt::NoModifier, icon);
                      // A move event names no button as its cause and the left button as held,
                      // which is how Qt describes a drag. It is sent by hand so that both values
                      // are certain.
                      QMouseEvent move(QEvent::MouseMove, icon + QPoint(80, 40),
                                       item->mapToGlobal(icon + QPoint(80, 40)), Qt::NoButton, Qt::LeftButton,
                                       Qt::NoModifier);
                      QApplication::sendEvent(item, &move);
                      QTest::mouseRelease(item, Qt::LeftButton, Qt::NoModifier, icon + QPoint(80, 40));
                  }};
    // The events of the drag are delivered before the calls return, so there is nothing left to
    // wait for.
    steps << Step{QStringLiteral("moved"), [] { return true; },
                  [this] {
                      m_log(QStringLiteral("emapflow moved %1").arg(State()));
                      Shot(QStringLiteral("emap-edit"));
                      ClickCenter(Page()->form()->pushButtonSave);
                  }};
    // Save may take a while to reach the server, so the stored points are asked for until some
    // come back. An empty answer or a failed call just means another poll.
    steps << Step{QStringLiteral("saved"), [this] { return !Stored().isEmpty(); },
                  [this] {
                      m_log(QStringLiteral("emapflow saved items=[%1] stored=[%2]").arg(Items(), Stored()));
                      // the notice answering Save leaves Save and every other control free
                      m_log(QStringLiteral("emapflow notices open=%1 over=[%2]")
                                .arg(PaintedChecks::OpenNotices())
                                .arg(PaintedChecks::ControlsUnderNotices().join(QLatin1Char('|'))));
                      Shot(QStringLiteral("emap-saved"));
                      m_done();
                  }};
    return steps;
}

QList<Step> EMapFlow::CheckSteps()
{
    return {
        {QStringLiteral("emap-button"), [] { return true; }, [this] { OpenEMap(); }},
        {QStringLiteral("restored"),
         [this] {
             // The readiness tests come first, since the canvas is used without a test after them.
             // The count of three matches what the build steps place.
             return Page() && Page()->IsReady() && Canvas()->isMapLoaded() && Canvas()->itemCount() == 3;
         },
         [this] {
             m_log(QStringLiteral("emapflow restored items=[%1] stored=[%2] %3")
                       .arg(Items(), Stored(), State()));
             m_log(QStringLiteral("emapflow name contrast=%1")
                       .arg(PaintedChecks::PaintedContrast(NameBand(Camera(0))), 0, 'f', 2));
             // preview mode: a double-click on the first camera opens its live video
             EMapItem* item = Camera(0);
             const QPoint icon = item->iconLabel()->geometry().center();
             // An operator's double-click begins with a full click of its own, so the single click
             // is sent first to the same spot on the icon.
             QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, icon);
             QTest::mouseDClick(item, Qt::LeftButton, Qt::NoModifier, icon);
         }},
        {QStringLiteral("preview"), [this] { return PreviewPlaying(); },
         [this] {
             m_log(QStringLiteral("emapflow preview windows=%1 title=[%2] playing=1")
                       .arg(Page()->previews().size())
                       .arg(Preview()->GetTitle()));
             m_log(QStringLiteral("emapflow preview texts %1").arg(PreviewTexts()));
             Shot(QStringLiteral("emap-preview"));
             Shot(QStringLiteral("emap-preview-window"), Preview());
             // Marks in the log that the flow now waits for the camera's icon to change. Nothing
             // in this class causes that, so the event has to come from outside, within the step
             // limit.
             m_log(QStringLiteral("emapflow armed"));
         }},
        {QStringLiteral("blink"),
         [this] {
             // The camera is tested for null before its icon is read, and both the changed icon
             // and the running animation are required.
             return Camera(0) && Camera(0)->iconKind() != EMapIconCamera &&
                    Page()->isItemAnimating(Camera(0));
         },
         [this] {
             m_log(QStringLiteral("emapflow blinking icon=%1").arg(Camera(0)->iconKind()));
             Shot(QStringLiteral("emap-blink"));
         }},
        {QStringLiteral("blink-ends"),
         [this] { return !Page()->isItemAnimating(Camera(0)) && Camera(0)->iconKind() == EMapIconCamera; },
         [this] {
             m_log(QStringLiteral("emapflow blink ended icon=%1").arg(Camera(0)->iconKind()));
             m_done();
         }},
    };
}
} // namespace

void RunEMapFlow(VMSMainWindow* window, const QString& mode, const QString& files,
                 const std::function<void(const QString&)>& log, const std::function<void()>& done,
                 const QString& shots)
{
    // The constructor starts the steps, so nothing more has to be called; done is called from the
    // last step of either mode.
    new EMapFlow(window, mode, files, log, done, shots);
}
