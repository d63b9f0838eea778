/*
 * Imports the pictures named in CSV files on a worker thread and shows the outcome in the dialog.
 * The import button collects the files and on_csvFileToTableData starts FaceImportWorker, which
 * sends row after row to the device. The worker touches no widget: it posts row failures, warnings
 * and the closing summary to the dialog's thread. The two threads share m_stop, which is atomic,
 * and m_failures, which m_lock guards. The watcher reports the worker's end, and the destructor
 * waits for it, so the dialog outlives the worker.
 */
#include "face/database/ImportFaceWidget.h"

#include "face/database/FacePictureRules.h"
#include "face/database/FaceText.h"

#include "base/FileChoosers.h"
#include "base/OutsidePicture.h"

#include "JXBase/JXRegularFile.h"
#include "Plimsa/MessageBox.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
// the form's own size as designed; the dialog around it is larger
constexpr QSize kFormSize(562, 330);
} // namespace

ImportFaceWidget::ImportFaceWidget(const QString& cgiUrl, int32_t faceListId, QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_cgiUrl(cgiUrl), m_faceListId(faceListId)
{
    setObjectName(QStringLiteral("ImportFaceWidget"));
    QWidget* main = GetMainWidget();
    main->resize(kFormSize);
    auto* layout = new QVBoxLayout(main);
    auto* note = new QLabel(FaceTr("K10136_PhotoSizeNote"), main);
    note->setObjectName(QStringLiteral("label_Note"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* from = new QLabel(FaceTr("K10003_ImportFileFrom"), main);
    from->setObjectName(QStringLiteral("label_from"));
    layout->addWidget(from);
    auto* rows = new QWidget(main);
    rows->setObjectName(QStringLiteral("widget"));
    auto* rowsLayout = new QVBoxLayout(rows);
    auto* choose = new QHBoxLayout();
    m_pathEdit = new QLineEdit(rows);
    m_pathEdit->setObjectName(QStringLiteral("lineEdit"));
    auto* selectFile = new QPushButton(FaceTr("K10137_SelectFile"), rows);
    selectFile->setObjectName(QStringLiteral("btnSelectFile"));
    auto* selectPath = new QPushButton(FaceTr("K9706_ANPR_OpenFolder"), rows);
    selectPath->setObjectName(QStringLiteral("btnSelectPath"));
    m_import = new QPushButton(FaceTr("K0604_Import"), rows);
    m_import->setObjectName(QStringLiteral("btnImport"));
    choose->addWidget(m_pathEdit);
    choose->addWidget(selectFile);
    choose->addWidget(selectPath);
    choose->addWidget(m_import);
    rowsLayout->addLayout(choose);
    auto* progressRow = new QHBoxLayout();
    auto* progressLabel = new QLabel(FaceTr("K7012_Progress"), rows);
    progressLabel->setObjectName(QStringLiteral("labelProgress"));
    m_progress = new QProgressBar(rows);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    // The bar counts in percent; FaceImportSummary sets it once the worker has gone through its
    // files.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    progressRow->addWidget(progressLabel);
    progressRow->addWidget(m_progress);
    rowsLayout->addLayout(progressRow);
    auto* counts = new QHBoxLayout();
    m_success = new QLabel(FaceTr("K2354_Success") + QStringLiteral(":0"), rows);
    m_success->setObjectName(QStringLiteral("label_Success"));
    m_fail = new QLabel(FaceTr("K4711_Fail") + QStringLiteral(":0"), rows);
    m_fail->setObjectName(QStringLiteral("label_Fail"));
    counts->addWidget(m_success);
    counts->addWidget(m_fail);
    rowsLayout->addLayout(counts);
    layout->addWidget(rows, 3);
    auto* failed = new QLabel(FaceTr("K10002_FailtureItems"), main);
    failed->setObjectName(QStringLiteral("label_failedItem"));
    layout->addWidget(failed);
    // The three columns are filled by index in FaceImportRowFailure, so their order must match
    // there.
    m_table = new QTableWidget(0, 3, main);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels(
        {FaceTr("K0864_Seq"), FaceTr("K6841_Name"), FaceTr("K9704_ANPR_ErrorInfo")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, 7);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    auto* exportButton = new QPushButton(FaceTr("K3723_Export"), main);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    auto* cancel = new QPushButton(FaceTr("K0010_Cancel"), main);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(exportButton);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    SetTitle(FaceTr("K0604_Import"));
    SetDefaultButton(NoButton);
    resize(670, 640);
    // The slots are connected by hand. Their names also fit Qt's on_<object>_<signal> pattern, so
    // a call of connectSlotsByName on this dialog would make each click run its slot twice.
    connect(selectFile, &QPushButton::clicked, this, &ImportFaceWidget::on_btnSelectFile_clicked);
    connect(selectPath, &QPushButton::clicked, this, &ImportFaceWidget::on_btnSelectPath_clicked);
    connect(m_import, &QPushButton::clicked, this, &ImportFaceWidget::on_btnImport_clicked);
    connect(exportButton, &QPushButton::clicked, this, &ImportFaceWidget::on_btnExport_clicked);
    connect(cancel, &QPushButton::clicked, this, &ImportFaceWidget::on_btnCancel_clicked);
    // Connected before any future is set, so that even an import that ends at once is noticed. The
    // signal arrives on the dialog's thread, where deleteLater may follow the emit.
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, [this] {
        emit sigImportFinished();
        if (m_deleteWhenDone)
            deleteLater();
    });
}

// Waiting in the destructor's body matters: the members the worker uses, such as m_lock and
// m_failures, are destroyed after it. The wait lasts as long as the row being sent; with no import
// started it returns at once.
ImportFaceWidget::~ImportFaceWidget()
{
    // the worker hands its results to this dialog: it ends before the dialog goes
    m_stop = true;
    m_future.waitForFinished();
}

// The watcher's finished signal comes through the event loop, after this method has returned. A
// worker that ends between the check and the assignment therefore still finds m_deleteWhenDone
// set.
void ImportFaceWidget::DeleteWhenImportEnds()
{
    m_stop = true;
    if (m_future.isRunning())
        m_deleteWhenDone = true;
    else
        deleteLater();
}

// The worker looks at m_stop between rows, so a row already on its way is still completed and
// counted.
void ImportFaceWidget::done(int result)
{
    m_stop = true;
    ZODUD::FrameLessDialog::done(result);
}

// Returns a copy taken under the lock, so an export may run while the worker is still adding
// failures.
QList<FaceImportRules::Row> ImportFaceWidget::FailureRecords() const
{
    QMutexLocker lock(&m_lock);
    return m_failures;
}

// Keeps the line edit in step with m_path, which is what the import button reads.
void ImportFaceWidget::SetPath(const QString& path)
{
    m_path = path;
    m_pathEdit->setText(path);
}

void ImportFaceWidget::on_btnSelectFile_clicked()
{
    SetPath(FileChoosers::ChooseOpenFile(this, FaceTr("K0431_Selmport"), QString(),
                                         QStringLiteral("Template (*.csv);")));
}

void ImportFaceWidget::on_btnSelectPath_clicked()
{
    SetPath(FileChoosers::ChooseFolder(this, FaceTr("K0431_Selmport"), QString()));
}

void ImportFaceWidget::on_btnImport_clicked()
{
    if (m_path.isEmpty()) {
        ZODUD::MessageBox::Warning(this, QString(), FaceTr("K4757_OpenFileFailed"));
        return;
    }
    // one import at a time: the worker owns the failure records while it runs
    if (m_future.isRunning())
        return;
    QStringList files;
    const QFileInfo chosen(m_path);
    // A folder gives the CSV files directly in it, in no set order and without its subfolders. The
    // ending is compared in lower case, so "LIST.CSV" counts. When nothing fits, the list stays
    // empty and no import starts.
    if (chosen.isDir()) {
        for (const QFileInfo& file : QDir(m_path).entryInfoList(QDir::Files, QDir::Unsorted)) {
            if (file.absoluteFilePath().toLower().endsWith(QLatin1String(".csv")))
                files.append(file.absoluteFilePath());
        }
    } else if (chosen.isFile() && m_path.toLower().endsWith(QLatin1String(".csv"))) {
        files.append(chosen.absoluteFilePath());
    }
    if (!files.isEmpty())
        on_csvFileToTableData(files);
}

void ImportFaceWidget::on_csvFileToTableData(const QStringList& csvFiles)
{
    // Must be reset before the worker starts: closing the dialog leaves the flag set, and a
    // reopened dialog would then send no row.
    m_stop = false;
    m_import->setEnabled(false);
    m_future = QtConcurrent::run([this, csvFiles] { FaceImportWorker(csvFiles); });
    m_watcher.setFuture(m_future);
}

void ImportFaceWidget::WarnLater(const QString& key)
{
    WarnTextLater(FaceTr(key));
}

// Called on the worker thread, so the box and the button are left to the dialog's thread. Enabling
// the button here is needed because a worker that warns returns without posting a summary.
void ImportFaceWidget::WarnTextLater(const QString& text)
{
    QMetaObject::invokeMethod(this, [this, text] {
        m_import->setEnabled(true);
        ZODUD::MessageBox::Warning(this, QString(), text);
    });
}

// Runs on the worker thread. One device handle serves all files, and each way out of the method
// deletes it. Results leave through queued calls, which arrive in the order they were posted: the
// failures first, the summary last.
void ImportFaceWidget::FaceImportWorker(const QStringList& files)
{
    int successes = 0;
    int failures = 0;
    int total = 0;
    JXCGIHANDLE handle = nullptr;
    // Without a handle the rows are still gone through, and each one that has a readable picture
    // fails with -1, so the operator sees them in the failure table.
    if (JXCGIConfigCreate(&handle, m_cgiUrl.toUtf8().constData()) != 0)
        handle = nullptr;
    for (const QString& path : files) {
        bool opened = false;
        QString refusal;
        const QList<FaceImportRules::Row> rows = FaceImportRules::ReadRowsFile(path, &opened, &refusal);
        // A file that cannot be opened ends the whole run: later files are not read, while rows
        // already sent from earlier ones stay on the device.
        if (!opened) {
            WarnLater(QStringLiteral("K4757_OpenFileFailed"));
            JXCGIConfigDelete(handle);
            return;
        }
        const QString folder = QFileInfo(path).absolutePath();
        // a list that is not UTF-8, or too large, comes back with its refusal and no rows: read as UTF-8
        // its names would reach the device spoilt (face/readme.md)
        if (rows.size() < 2) {
            if (refusal.isEmpty())
                WarnLater(QStringLiteral("K4505_Fail"));
            else
                WarnTextLater(refusal);
            JXCGIConfigDelete(handle);
            return;
        }
        // The first row holds the headings and is not counted: a file of 11 rows adds 10.
        total += rows.size() - 1;
        {
            // The heading row is kept as the first record, ahead of the failed rows. The lock is
            // needed as the dialog may copy the list at this moment.
            QMutexLocker lock(&m_lock);
            m_failures = {rows.first()};
        }
        for (int r = 1; r < rows.size() && !m_stop; ++r) {
            const FaceImportRules::Row& row = rows.at(r);
            FacePictureInfo info = FaceImportRules::RecordOf(row);
            // Index 8 is the ninth column, the one FacePictureRules::ExportValues fills with the
            // image path.
            const QString picture = FaceImportRules::PicturePath(folder, row.value(8));
            int result = 0;
            // only a regular file, read no further than the limit: a link to a device or a FIFO is refused
            // without waiting on it
            QByteArray bytes;
            // An empty path or a name without the .jpg ending is refused before the file is
            // touched; ".JPG" passes, ".jpeg" does not.
            const JXFileRead read =
                picture.isEmpty() || !picture.toLower().endsWith(QLatin1String(".jpg"))
                    ? JXFileRead::NotRegular
                    : JXReadRegularFile(picture, FaceImportRules::kMaxPictureBytes - 1, &bytes);
            // A file that is missing or cannot be read is told apart from one refused for its kind
            // or name, so that the table can show a different reason.
            if (read == JXFileRead::Missing || read == JXFileRead::Failed) {
                result = FaceImportRules::kOpenFailed;
            } else if (read != JXFileRead::Ok) {
                result = FaceImportRules::kRefusedPicture;
            } else {
                // A picture whose size cannot be told is still sent, with the resolution "0x0".
                const QSize size = OutsidePicture::Inspect(bytes).size;
                FacePictureRules::SetText(info.resolution,
                                          FacePictureRules::Resolution(size.isValid() ? size.width() : 0,
                                                                       size.isValid() ? size.height() : 0));
                // The record only points into bytes, so the array must stay unchanged until the
                // add call has returned.
                info.picture = reinterpret_cast<const uint8_t*>(bytes.constData());
                info.pictureSize = bytes.size();
                result = handle ? JXCGIAddFacePicture(handle, m_faceListId, &info) : -1;
            }
            if (result == 0) {
                ++successes;
                continue;
            }
            ++failures;
            {
                QMutexLocker lock(&m_lock);
                m_failures.append(row);
            }
            const QString name = row.value(0);
            // Copied because the queued call runs later, when the worker's own counter may have
            // moved on.
            const int failure = failures;
            QMetaObject::invokeMethod(
                this, [this, failure, r, name, result] { FaceImportRowFailure(failure, r, name, result); });
        }
    }
    JXCGIConfigDelete(handle);
    QMetaObject::invokeMethod(
        this, [this, successes, failures, total] { FaceImportSummary(successes, failures, total); });
}

// Runs on the dialog's thread. The failure number counts from 1, so the third failure goes to
// table row 2; the limit keeps the index within what insertRow accepts. The first column shows the
// row's number in its CSV file, where 1 is the first row after the headings. The table takes
// ownership of the items.
void ImportFaceWidget::FaceImportRowFailure(int failure, int row, const QString& name, int result)
{
    const int at = std::min(failure - 1, m_table->rowCount());
    m_table->insertRow(at);
    auto* number = new QTableWidgetItem(QString::number(row));
    auto* person = new QTableWidgetItem(name);
    const QString key = FaceImportRules::ErrorKey(result);
    auto* error = new QTableWidgetItem(key.isEmpty() ? QString() : FaceTr(key));
    m_table->setItem(at, 0, number);
    m_table->setItem(at, 1, person);
    m_table->setItem(at, 2, error);
}

void ImportFaceWidget::FaceImportSummary(int successes, int failures, int total)
{
    m_import->setEnabled(true);
    // Guards the division for an empty file list. With 3 successes and 1 failure out of 8 rows the
    // bar shows 400 / 8 = 50; an import stopped early stays below 100 in this way.
    if (total > 0)
        m_progress->setValue((successes + failures) * 100 / total);
    m_success->setText(FaceTr("K2354_Success") + QStringLiteral(": ") + QString::number(successes));
    m_fail->setText(FaceTr("K4711_Fail") + QStringLiteral(": ") + QString::number(failures));
    emit sigImportEnded(successes, failures, total);
}

void ImportFaceWidget::on_btnExport_clicked()
{
    const QString path = FileChoosers::ChooseSaveFile(
        this, FaceTr("K2050_FileSave"), QDir::currentPath() + QStringLiteral("/FailureRecords.csv"),
        QStringLiteral("CSV File (*.csv);"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the chosen one on commit. A failed write
    // also makes commit fail, so an earlier file of that name survives an export that goes wrong.
    QSaveFile file(path);
    // text mode: each line's line feed is the platform's line end
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        ZODUD::MessageBox::Information(this, QString(), FaceTr("K9709_ANPR_Failed"));
        return;
    }
    file.write(FaceImportRules::FailureCsv(FailureRecords()));
    if (!file.commit()) {
        ZODUD::MessageBox::Information(this, QString(), FaceTr("K9709_ANPR_Failed"));
        return;
    }
    ZODUD::MessageBox::Information(this, QString(), FaceTr("K4715_ExportComplete"));
}

void ImportFaceWidget::on_btnCancel_clicked()
{
    // rows not yet sent stay unsent (done stops the worker)
    OnClose();
}

void ImportFaceWidget::closeEvent(QCloseEvent* event)
{
    ZODUD::FrameLessDialog::closeEvent(event);
}
