// Face databases against the simulator on loopback: a database of 10,000 pictures paged 20 at a time with
// their thumbnails (query to shown table and thumbnails), an import of 1,000 pictures from a CSV file and its
// folder (pictures a second), and an export of 1,000 (read from the device in pages, written as the list and
// its picture files). Usage: FaceDatabaseBench [pictures=10000] [rounds=10]; run by hand, never by ctest.
#include "face/database/FaceListModels.h"
#include "face/database/FaceListWidget.h"
#include "face/database/FacePictureRules.h"
#include "face/database/ImportFaceWidget.h"
#include "support/BenchFigures.h"
#include "support/EventLoopWait.h"
#include "support/BenchStore.h"
#include "support/DevsimLauncher.h"
#include "support/FacePicture.h"
#include "support/SimDeviceRecord.h"
#include "support/OffscreenApplication.h"

#include "base/DevicesStatusServices.h"
#include "base/FileChoosers.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Keeps the GUI thread's events running while it waits, since the pages and the dialog do their
// work through them. The callers below ignore the result, so a wait that runs out shows up as a
// figure close to its timeout.
bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return ProcessEventsUntil(done, timeoutMs, std::chrono::microseconds(1000), 20);
}
} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    const int pictures = argc > 1 ? atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 10;
    constexpr int kImported = 1000;
    DevsimLauncher sim({QStringLiteral("--faces"), QStringLiteral("--face-model-ms"), QStringLiteral("100")});
    if (!StartSim(sim, DevsimLauncher::kStartTimeoutMs))
        return 1;
    JXCGIHANDLE handle = nullptr;
    JXCGIConfigCreate(&handle, sim.CgiUrl().toUtf8().constData());
    FaceListInfo big;
    big.name = "Big";
    FaceListInfo imported;
    imported.name = "Imported";
    // Both lists are added before big.id and imported.id are read, as nothing else here gives the
    // two records an id.
    JXCGIAddFaceList(handle, big);
    JXCGIAddFaceList(handle, imported);
    QElapsedTimer fill;
    fill.start();
    // One picture serves for all records, which differ only in name. Each record points into this
    // array without owning it, so the array has to outlive the filling loop.
    const QByteArray face = FacePicture(1);
    for (int i = 0; i < pictures; ++i) {
        FacePictureInfo info = FacePictureRules::EmptyRecord();
        FacePictureRules::SetText(info.name, QStringLiteral("Person %1").arg(i));
        info.picture = reinterpret_cast<const uint8_t*>(face.constData());
        info.pictureSize = face.size();
        JXCGIAddFacePicture(handle, big.id, &info);
    }
    std::printf("filled %d pictures (%d bytes each) in %.1f s\n", pictures, face.size(),
                fill.elapsed() / 1000.0);

    BenchStore store(true);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    RefPtr<IVMSDataDEV> device = OnlineSimDeviceRecord(sim, QStringLiteral("Camera"), VMS_DEV_IPC);
    // Bits 25, 26 and 27 together make 0x0E000000. They are set before the record is stored, so
    // the page finds them in the stored device.
    device->SetAblity((uint64_t{1} << 25) | (uint64_t{1} << 26) | (uint64_t{1} << 27));
    device->UpdateDeviceURL();
    JXCCreateData(store.Server(), VMS_CAT_DEVICE, device.get());

    // a page of 20 with thumbnails
    {
        // The block ends the page's life before the import starts, so its work does not run into
        // the next figure.
        FaceListWidget page;
        page.resize(1400, 900);
        page.show();
        VMSAppEvent init(2005);
        page.OnDataInitEvent(&init);
        WaitFor([&] { return !page.IsLoading() && page.TreeModel()->rowCount() == 1; }, 30000);
        // This is the first child of the tree's single top row. The total printed after the rounds
        // tells how many pictures the opened list holds.
        const QModelIndex list = page.TreeModel()->index(0, 0, page.TreeModel()->index(0, 0));
        std::vector<double> pageMs;
        // Round 0 opens the list and each later round moves one page on, so ten rounds show the
        // first 200 pictures. The wait wants exactly 20 rows, so there should be at least 20
        // pictures for each round, or a short page would take the whole 30 s.
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            if (round == 0)
                page.OnTreeItemDoubleClicked(list);
            else
                page.on_btnNextPage_clicked();
            // From the second round on the table may still hold the 20 rows of the page before, so
            // the row count alone would not tell that the new page has come. IsLoading has to be
            // false as well.
            WaitFor([&] { return !page.IsLoading() && page.TableModel()->GetRowCount() == 20; }, 30000);
            // Handles what is still queued, such as repaints, before the clock is read, so that it
            // counts as part of showing the page.
            app.processEvents();
            pageMs.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("page of 20 with thumbnails out of %d: median %.1f ms, worst %.1f ms (%d pages)\n",
                    page.Total(), Median(pageMs), *std::max_element(pageMs.begin(), pageMs.end()), rounds);
    }

    // an import of 1,000
    {
        TempDataDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("Image"));
        // The nine titles and the nine values of each row must keep the same order. The number
        // replaces every %1, so row 7 reads "Person 7,Male,1990/01/01,N,P,C,ID Card,7,p7.jpg". The
        // path column holds the bare file name, while the file itself lies in the Image folder.
        QByteArray csv = "Name,Gender,Date of Birth,Nationality,Province,City,ID Type,ID No.,Image Path\n";
        for (int i = 0; i < kImported; ++i) {
            QFile file(folder.filePath(QStringLiteral("Image/p%1.jpg").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write(FacePicture(i));
            csv += QStringLiteral("Person %1,Male,1990/01/01,N,P,C,ID Card,%1,p%1.jpg\n").arg(i).toUtf8();
        }
        QFile list(folder.filePath(QStringLiteral("people.csv")));
        list.open(QIODevice::WriteOnly);
        list.write(csv);
        // The file object lives on through the import, so it is closed by hand. Otherwise the last
        // rows could still be in its buffer when the dialog reads the list.
        list.close();
        ImportFaceWidget dialog(sim.CgiUrl(), imported.id);
        // Answers the folder question in code, so the run does not stop at a dialog. It must be
        // set before the select button's handler is called.
        FileChoosers::SetChooser([&folder](FileChoosers::Ask, const QString&, const QString&,
                                           const QString&) { return folder.path(); });
        dialog.on_btnSelectPath_clicked();
        // The spy is attached before the import starts, so the end signal cannot be missed.
        QSignalSpy ended(&dialog, &ImportFaceWidget::sigImportEnded);
        QElapsedTimer timer;
        timer.start();
        dialog.on_btnImport_clicked();
        WaitFor([&] { return ended.count() == 1; }, 600000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        // The rate is worked out from the 1,000 pictures asked for, not from those added: 12.5 s
        // would give 80 a second. The added count comes from the signal, and -1 means that it did
        // not arrive within the ten minutes.
        std::printf("import of %d pictures: %.1f s, %.0f pictures a second (%d added)\n", kImported, seconds,
                    kImported / seconds, ended.isEmpty() ? -1 : ended.at(0).at(0).toInt());
    }

    // an export of 1,000
    {
        TempDataDir out;
        QElapsedTimer timer;
        // The clock covers the query, reading the pages and writing all files, so the figure is
        // for the export as a whole.
        timer.start();
        FacePicQueryCond cond;
        cond.faceListId = big.id;
        JXCGIGetHandleForPictureQuery(handle, cond);
        QDir target(out.path());
        target.mkpath(QStringLiteral("Image"));
        // QSaveFile writes to a temporary file and puts it under this name only on commit, so
        // without the commit after the loop there would be no list at all.
        QSaveFile csv(target.filePath(QStringLiteral("FacePicutre.csv")));
        csv.open(QIODevice::WriteOnly);
        csv.write(FacePictureRules::ExportTitles().join(QLatin1Char(',')).toUtf8() + "\r\n");
        // Lives outside the page loop because image names have to be unique over the whole export,
        // not just within one page of 100.
        QSet<QString> used;
        int written = 0;
        // Ten requests, starting at 0, 100 and so on up to 900. If the database holds fewer
        // pictures, written counts only those that came back.
        for (int first = 0; first < kImported; first += 100) {
            FacePicPageRequest request;
            request.queryHandle = cond.queryHandle;
            request.first = first;
            request.count = 100;
            FacePicQueryResult result;
            JXCGIQueryPictureByHandle(handle, request, result);
            for (const FacePictureInfo& info : result.pictures) {
                const QString name =
                    FacePictureRules::UniqueImageName(FacePictureRules::Text(info.name), info.id, used);
                // The image name is settled first because it goes into the row and also names the
                // picture file, and the two must agree.
                QStringList values = FacePictureRules::ExportValues(info, name);
                // Values are escaped one by one before they are joined, so a comma inside a value
                // can be told from the commas between columns.
                for (QString& value : values)
                    value = FacePictureRules::EscapeCsvField(value);
                csv.write(values.join(QLatin1Char(',')).toUtf8() + "\r\n");
                QFile picture(target.filePath(QStringLiteral("Image/") + name));
                picture.open(QIODevice::WriteOnly);
                // The result lasts for one pass of the loop, so its picture bytes are written out
                // before the next page is asked for.
                picture.write(reinterpret_cast<const char*>(info.picture), info.pictureSize);
                ++written;
            }
        }
        csv.commit();
        std::printf("export of %d pictures: %.2f s\n", written, timer.nsecsElapsed() / 1e9);
    }
    JXCGIConfigDelete(handle);
    return 0;
}
