/*
 * Adds a recorder while the face page is already open, drags its first channel into a live cell
 * and has a simulator show two people to it, one known and one not. Four step lists are joined
 * into one and run in order; each step waits for a visible effect of the one before, such as a
 * listed device, a working cell or a filled tile. The face page is remembered by pointer, so its
 * tree can be read while another main tab covers it. The port and password read at the start serve
 * both the add form and the requests to the simulator.
 */
#include "FaceRtFlow.h"

#include "DeviceAddSteps.h"
#include "ProgramFlow.h"
#include "TreeRowDrop.h"

#include "support/PaintedChecks.h"
#include "support/WidgetClicks.h"

#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/Cell.h"
#include "device/tools/DeviceChanWidget.h"
#include "device/tools/DeviceTreeModel.h"
#include "device/tools/JXCDeviceTreeView.h"
#include "face/FaceTabWidget.h"
#include "face/realtime/FaceComparePanel.h"
#include "face/realtime/FaceCompareView.h"
#include "face/realtime/PageFaceSmart.h"
#include "face/realtime/SmartPanel.h"
#include "face/realtime/SmartView.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "face/database/AddFaceWidget.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTabBar>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QWindow>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// The recorder is recognised in the tree by having exactly this many channels, so the number has
// to agree with the device the run is given.
constexpr int kChannels = 4;
// Person numbers as the simulator counts them. This one has to be in a face database, for a
// comparison tile is expected after it; the other is waited for only as a capture.
constexpr int kKnownPerson = 2;
constexpr int kStranger = 6;

// The share of a painted area in the program's accent blue (#1aa0e0, a filled button).
double AccentShare(const QImage& image)
{
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room around the accent for blended edges. For #1aa0e0 red is 26,
            // green 160 and blue 224: 224 is above 170, 224 - 26 = 198 is above 90, and 160 lies
            // between 110 and 200, so it counts. White fails, as its blue and red are equal.
            blue += c.blue() > 170 && c.blue() - c.red() > 90 && c.green() > 110 && c.green() < 200 ? 1 : 0;
        }
    }
    // An empty picture gives 0 instead of a division by zero. The cast keeps the fraction: 50 blue
    // pixels in an area of 20 by 10 give 0.25.
    return image.isNull() ? 0 : double(blue) / (image.width() * image.height());
}

// The mean lightness (0-255) of a painted area.
int MeanLightness(const QImage& image)
{
    // A 64-bit sum, because at 255 a pixel a 32-bit one would overflow after about 8.4 million
    // pixels. The mean is cut down to a whole number.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).lightness();
    }
    return image.isNull() ? 0 : int(sum / (qint64(image.width()) * image.height()));
}

// Keeps the page, its tab text, the access data and the number of captures from one step to the
// next. The lambdas hold this object by pointer, so it must outlive the run.
class FaceRealtimeFlow : public ProgramFlow
{
public:
    FaceRealtimeFlow(VMSMainWindow* window, const QString& deviceFile, QString storedShot,
                     std::function<void(const QString&)> log, std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("facertflow"), std::move(log), std::move(done), std::move(shots),
                      false),
          m_storedShot(std::move(storedShot)), m_network(new QNetworkAccessManager(this))
    {
        QFile file(deviceFile);
        if (file.open(QIODevice::ReadOnly)) {
            // The file holds the port and the password with one space between them; trimmed()
            // drops a line end that would otherwise stick to the password. A password with a space
            // in it would give three parts, and both fields would stay empty.
            const QStringList parts = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char(' '));
            if (parts.size() == 2) {
                m_port = parts.at(0);
                m_password = parts.at(1);
            }
            // The file is used up by the run: once opened it is deleted, whether or not its
            // content had two parts, so another run needs a new one.
            file.close();
            file.remove();
        }
        QList<Step> steps = OpenFacePage();
        // the recorder is added by hand while the face page is open: its abilities come after it is stored
        steps += DeviceAddSteps::OpenAddDialog(m_window, {1600, 950});
        steps += AddRecorder();
        steps += Steps();
        RunSteps(steps, kPollMs, kStepLimitMs, QStringLiteral("facert-stuck"));
    }

private:
    // Null while the page is hidden behind another tab, and also after it has been deleted,
    // because the QPointer then clears itself.
    PageFaceSmart* Page() const { return m_page && m_page->isVisible() ? m_page.data() : nullptr; }
    PreviewCellPanel* Cells() const { return Page() ? Page()->GetPreview()->GetCellPanel() : nullptr; }
    // Goes by m_page and not by Page(), so the tree can be read while the page is hidden. The step
    // that waits for the new recorder needs this, as another main tab is in front at that time.
    JXCDeviceTreeView* Tree() const
    {
        return m_page && m_page->GetPreview()->GetDeviceTree()
                   ? m_page->GetPreview()->GetDeviceTree()->TreeView()
                   : nullptr;
    }
    // Takes the first top-level row with exactly four children. A recorder whose channels have not
    // arrived does not match yet, so a valid index also tells that they are there. Another device
    // with four channels listed above it would be taken instead.
    QModelIndex DeviceRow() const
    {
        if (!Tree())
            return QModelIndex();
        QAbstractItemModel* model = Tree()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex device = model->index(row, 0);
            if (model->rowCount(device) == kChannels)
                return device;
        }
        return QModelIndex();
    }
    // Place 0 is the top tile, where the newest comparison is read. Null comes back while the page
    // is hidden, so step tests can call this at any time.
    FaceCompareView* Compared(int place) const
    {
        return Page() && Page()->GetComparePanel() ? Page()->GetComparePanel()->GetTile(place) : nullptr;
    }
    SmartView* Captured(int place) const
    {
        return Page() && Page()->GetResultPanel() ? Page()->GetResultPanel()->GetView(place) : nullptr;
    }
    // A tile can exist without a result, so the visible similarity label is what tells that it is
    // filled.
    bool HasComparison(int place) const
    {
        return Compared(place) && Compared(place)->GetSimilarityLabel()->isVisible();
    }
    QString State() const override
    {
        return QStringLiteral("page=%1 tree=%2 working=%3 compared=%4 captured=%5")
            .arg(Page() ? 1 : 0)
            .arg(DeviceRow().isValid() ? 1 : 0)
            .arg(Cells() ? Cells()->IsCellWorking(0) : false)
            .arg(HasComparison(0) ? 1 : 0)
            .arg(Captured(0) && Captured(0)->HasResult() ? 1 : 0);
    }
    // The simulator shows a person to channel 1, as someone walking past its camera.
    void ShowPerson(int person)
    {
        // The request only sets things going: nothing waits for its answer here, and the steps
        // watch the tiles instead. The channel and the person travel in the query, so the body is
        // empty.
        QUrl url(QStringLiteral("http://127.0.0.1/wmkctl/faceshow"));
        url.setPort(m_port.toInt());
        url.setQuery(QStringLiteral("idc=1&face=%1").arg(person));
        QNetworkRequest request(url);
        // HTTP Basic authentication sends the user name and password joined by a colon, in Base64.
        // Setting the header on the request spares a first round that would be refused and asked
        // again.
        request.setRawHeader("Authorization",
                             "Basic " + QStringLiteral("admin:%1").arg(m_password).toUtf8().toBase64());
        QNetworkReply* reply = m_network->post(request, QByteArray());
        // The signal comes on failure too, so an answer is logged either way, empty if nothing was
        // received. With this object as the context the lambda is not called after the flow is
        // gone. The reply belongs to the code that asked for it and is released with
        // deleteLater(), as it is still sending its signal.
        connect(reply, &QNetworkReply::finished, this, [this, reply, person] {
            m_log(QStringLiteral("facertflow shown person=%1 answer=[%2]")
                      .arg(person)
                      .arg(QString::fromUtf8(reply->readAll())));
            reply->deleteLater();
        });
    }

    // A main tab by its text, clicked on the tab bar.
    void ClickMainTab(const QString& text)
    {
        // Tabs are matched by their text because a tab's position can change as others open or
        // close. Without a match nothing is clicked, and the step that follows keeps waiting.
        QTabBar* bar = m_window->GetTabWidget()->tabBar();
        for (int tab = 0; tab < bar->count(); ++tab) {
            if (bar->tabText(tab) == text)
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        }
    }

    QList<Step> OpenFacePage()
    {
        return {
            {QStringLiteral("open"),
             [this] {
                 const QAbstractButton* button = m_window->GetControlPanel()->findChild<QAbstractButton*>(
                     QStringLiteral("pageFaceSmartButton"));
                 return m_window->windowHandle() && m_window->windowHandle()->isExposed() && button &&
                        button->isVisible();
             },
             [this] {
                 m_window->resize(1600, 950);
                 m_window->GetTabWidget()->setCurrentIndex(0);
                 ClickCenter(m_window->GetControlPanel()->findChild<QAbstractButton*>(
                     QStringLiteral("pageFaceSmartButton")));
             }},
            {QStringLiteral("face-page"), [] { return Visible<PageFaceSmart>() != nullptr; },
             [this] {
                 // The page and its tab text are noted while that tab is the current one. This has
                 // to come before the click back to the first tab, after which the current text
                 // would be another.
                 m_page = Visible<PageFaceSmart>();
                 m_faceTab = m_window->GetTabWidget()->tabText(m_window->GetTabWidget()->currentIndex());
                 m_log(QStringLiteral("facertflow face-page devices=%1").arg(Tree()->model()->rowCount()));
                 ClickMainTab(m_window->GetTabWidget()->tabText(0));
             }},
        };
    }

    QList<Step> AddRecorder()
    {
        return {
            {QStringLiteral("add-form"), [] { return Visible<AddDeviceDialog>() != nullptr; },
             [this] {
                 // The form is filled in by ActiveDialog() through its argument, next to the
                 // dialog it returns; the fields are in the form, and the add button is reached
                 // through the dialog.
                 QWidget* form = nullptr;
                 AddDeviceDialog* dialog = DeviceAddSteps::ActiveDialog(&form);
                 const bool chosen = DeviceAddSteps::ChooseType(
                     form, QCoreApplication::translate("QObject", "K0504_DevTypeNVR"));
                 DeviceAddSteps::TypeDevice(form, {QStringLiteral("Gate NVR"), m_port, m_password});
                 // Whether the type was found is only logged. The run goes on in both cases, so
                 // the log is the place to look if the recorder does not appear.
                 m_log(QStringLiteral("facertflow adding type-chosen=%1").arg(chosen ? 1 : 0));
                 QTest::mouseClick(dialog->GetAddButton(), Qt::LeftButton);
             }},
            // the face page, opened before, lists the recorder once its abilities are known
            {QStringLiteral("listed"),
             [this] { return !Visible<AddDeviceDialog>() && DeviceRow().isValid(); },
             [this] {
                 m_log(QStringLiteral("facertflow listed device=[%1] channels=%2")
                           .arg(DeviceRow().data().toString())
                           .arg(Tree()->model()->rowCount(DeviceRow())));
                 // Brings the face page back to the front. Page() is null until then, and the next
                 // step waits for it.
                 ClickMainTab(m_faceTab);
             }},
        };
    }

    QList<Step> Steps()
    {
        return {
            {QStringLiteral("show-channel"), [this] { return Page() && DeviceRow().isValid(); },
             [this] {
                 // The channel's row must be open and in view before the drag, which starts from
                 // its place on the screen.
                 Tree()->expand(DeviceRow());
                 Tree()->scrollTo(Tree()->model()->index(0, 0, DeviceRow()));
             }},
            {QStringLiteral("drag-channel"),
             [this] {
                 return TreeRowDrop::Ready(Tree(), Tree()->model()->index(0, 0, DeviceRow()), Cells());
             },
             [this] {
                 const QModelIndex row = Tree()->model()->index(0, 0, DeviceRow());
                 const bool dropped = TreeRowDrop::Drag(Tree(), row, Cells());
                 m_log(QStringLiteral("facertflow dragged row=[%1] dropped=%2")
                           .arg(row.data().toString())
                           .arg(dropped));
             }},
            {QStringLiteral("opened"), [this] { return Cells()->IsCellWorking(0); },
             [this] {
                 m_log(QStringLiteral("facertflow opened working=1"));
                 // The first person is shown only when the cell works, so that channel 1 is
                 // already open when the face arrives.
                 ShowPerson(kKnownPerson);
             }},
            {QStringLiteral("compared"), [this] { return HasComparison(0); },
             [this] {
                 FaceCompareView* top = Compared(0);
                 const QPixmap stored = top->GetLibraryLabel()->pixmap(Qt::ReturnByValue);
                 // The picture taken from the tile is written out for the caller; the log says
                 // stored=1 only if there was a picture and the file could be saved.
                 const bool saved = !stored.isNull() && stored.save(m_storedShot);
                 // the similarity as painted over the two pictures: the area under it
                 const QImage tile = top->grab().toImage();
                 // The label's geometry is used to cut the grabbed tile, so the label has to be
                 // placed directly in the tile for the two to share coordinates.
                 const int badge = MeanLightness(tile.copy(top->GetSimilarityLabel()->geometry()));
                 m_log(QStringLiteral(
                           "facertflow compared person=[%1] library=[%2] similarity=[%3] channel=[%4] "
                           "stored=%5 size=%6x%7 badge-lightness=%8")
                           .arg(top->GetPersonLabel()->toolTip(), top->GetLibraryNameLabel()->toolTip(),
                                top->GetSimilarityLabel()->text(), top->GetChannelLabel()->toolTip())
                           .arg(saved ? 1 : 0)
                           .arg(top->GetLibraryLabel()->width())
                           .arg(top->GetLibraryLabel()->height())
                           .arg(badge));
                 Shot(QStringLiteral("facert-compared"));
                 // where and when, painted whole in the tile; the module's tabs whole
                 auto* tabs = m_window->findChild<QWidget*>(QStringLiteral("FaceTabWidgetClass"))
                                  ->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
                 m_log(QStringLiteral("facertflow tile-texts channel=[%1] channel-whole=%2 time=[%3] "
                                      "time-whole=%4 tabs-cut=[%5]")
                           .arg(top->GetChannelLabel()->text())
                           .arg(PaintedChecks::LabelWhole(top->GetChannelLabel()) ? 1 : 0)
                           .arg(top->GetTimeLabel()->text())
                           .arg(PaintedChecks::LabelWhole(top->GetTimeLabel()) ? 1 : 0)
                           .arg(PaintedChecks::CutTabs(tabs->tabBar()).join(QLatin1Char(','))));
                 // Counts the filled places before the stranger is shown, running until there is
                 // no further place. With one capture the count is 1, and the next step waits for
                 // place 1 to fill, since a new capture goes in at place 0 and moves the others
                 // on. At least one place has to be free for this to work.
                 m_captured = 0;
                 for (int place = 0; Captured(place); ++place)
                     m_captured += Captured(place)->HasResult() ? 1 : 0;
                 ShowPerson(kStranger);
             }},
            // the stranger's capture pushes the known person's one place on
            {QStringLiteral("stranger"),
             [this] { return Captured(m_captured) && Captured(m_captured)->HasResult(); },
             [this] {
                 // what the capture tile paints over the face: no filled button
                 const QImage tile = Captured(0)->grab().toImage();
                 const QLabel* channel = Captured(0)->GetChannelLabel();
                 const QLabel* time = Captured(0)->GetTimeLabel();
                 // A label's geometry is given in its parent's coordinates, so the parent's own
                 // rectangle is the right one to compare with. A label that sticks out by a single
                 // pixel counts as outside.
                 auto inside = [](const QLabel* label) {
                     return label->parentWidget()->rect().contains(label->geometry());
                 };
                 m_log(QStringLiteral("facertflow stranger captured=%1 top=[%2] second=%3 accent=%4 "
                                      "capture-channel=[%5] capture-time=[%6] capture-inside=%7")
                           .arg(m_captured + 1)
                           .arg(Compared(0)->GetPersonLabel()->toolTip())
                           .arg(HasComparison(1) ? 1 : 0)
                           .arg(AccentShare(tile.copy(Captured(0)->GetOverlay()->geometry())), 0, 'f', 3)
                           .arg(channel->text(), time->text())
                           .arg(inside(channel) && inside(time) ? 1 : 0));
                 Shot(QStringLiteral("facert-stranger"));
                 // a double click on the newest capture's picture opens its details
                 QWidget* picture = Captured(0)->GetPicture();
                 QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
                 QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
             }},
            // the captured face goes to the face databases: the editor in its snapshot mode, with the picture
            {QStringLiteral("details"), [] { return Visible<AddFaceWidget>() != nullptr; },
             [this] {
                 AddFaceWidget* editor = Visible<AddFaceWidget>();
                 const QLabel* picture = editor->findChild<QLabel*>(QStringLiteral("label_Picture"));
                 m_log(QStringLiteral("facertflow details editor=1 picture=%1 next=%2")
                           .arg(picture && !picture->pixmap(Qt::ReturnByValue).isNull() ? 1 : 0)
                           .arg(editor->findChild<QPushButton*>(QStringLiteral("btnNext1"))->isVisible()
                                    ? 1
                                    : 0));
                 Shot(QStringLiteral("facert-details"), editor);
                 // The editor is left by its cancel button, and the last step ends the run only
                 // when it has gone from the screen.
                 ClickCenter(editor->findChild<QPushButton*>(QStringLiteral("btnCancel")));
             }},
            {QStringLiteral("closed"), [] { return Visible<AddFaceWidget>() == nullptr; },
             [this] {
                 m_log(QStringLiteral("facertflow closed details=0"));
                 m_done();
             }},
        };
    }

    QString m_storedShot;
    // Cleared by Qt if the page is deleted, so Page() and Tree() then give null instead of
    // reaching into a dead object.
    QPointer<PageFaceSmart> m_page;
    QString m_faceTab;
    QNetworkAccessManager* m_network;
    QString m_port;
    QString m_password;
    int m_captured = 0;
};
} // namespace

// Returns once the flow is set up, with the device file already read and deleted. The other
// arguments are copied, so they need to last only for this call; done tells the end of the run.
void RunFaceRealtimeFlow(VMSMainWindow* window, const QString& deviceFile, const QString& storedShot,
                         const std::function<void(const QString&)>& log, const std::function<void()>& done,
                         const QString& shots)
{
    new FaceRealtimeFlow(window, deviceFile, storedShot, log, done, shots);
}
