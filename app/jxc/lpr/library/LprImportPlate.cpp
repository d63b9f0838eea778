/*
 * Lets the operator pick a CSV file, passes its path on through PlateImportSignal and shows the
 * rows that failed. Import only starts the work and empties the table; OnImportDetail brings the
 * result in later and fills it again. The failed rows sit in m_failures, which the table model
 * displays, so the model is detached before that list changes. ExportFailures writes what the
 * model shows at that moment.
 */
#include "lpr/library/LprImportPlate.h"

#include "lpr/csv/PlateCsv.h"
#include "lpr/library/LprPlateEditRequest.h"
#include "lpr/library/PlateSignals.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/records/PlateRecords.h"
#include "ui_LprImportPlate.h"

#include "Dovrel/IVMSList.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QSaveFile>

namespace {
// One chooser for all dialogs of this class. While it is set, it answers in place of both the file
// and the folder dialog.
LprImportPlate::Chooser g_chooser;
constexpr QSize kFormSize(630, 631);
constexpr QSize kMinimumSize(720, 680);
constexpr int kWarningLevel = 1;
constexpr int kNoticeLevel = 0;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Builds a label such as "Failed: 3" from the translated key and the number.
QString Count(const char* key, int count)
{
    return QStringLiteral("%1: %2").arg(Tr(key)).arg(count);
}
} // namespace

void LprImportPlate::SetChooser(Chooser chooser)
{
    g_chooser = std::move(chooser);
}

LprImportPlate::LprImportPlate(QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_ui(new Ui::LprImportPlate), m_model(new LprImpModel(nullptr, this)),
      m_failures(IVMSList::CreateObject())
{
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    setObjectName(QStringLiteral("LprImportPlate"));
    GetMainWidget()->resize(kFormSize);
    setMinimumSize(kMinimumSize);
    SetTitle(Tr("K0604_Import"));
    m_ui->tableView->setModel(m_model);
    m_ui->tableView->verticalHeader()->hide();
    m_ui->tableView->setShowGrid(false);
    m_ui->tableView->horizontalHeader()->setStretchLastSection(true);
    m_ui->tableView->setSortingEnabled(true);
    m_ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->labfilepath->setText(Tr("K6485_Filepath"));
    m_ui->btnBrowse->setText(Tr("K7014_Browse"));
    m_ui->btnImport->setText(Tr("K0604_Import"));
    m_ui->labsuccess->setText(Count("K9708_ANPR_Succeeded", 0));
    m_ui->labfail->setText(Count("K9709_ANPR_Failed", 0));
    m_ui->labfailure->setText(Tr("K9744_ANPR_failureItem"));
    connect(m_ui->btnBrowse, &QPushButton::clicked, this, &LprImportPlate::Browse);
    connect(m_ui->btnImport, &QPushButton::clicked, this, &LprImportPlate::Import);
    connect(m_ui->btnExport, &QPushButton::clicked, this, &LprImportPlate::ExportFailures);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &LprImportPlate::OnCancel);
    installEventFilter(this);
}

LprImportPlate::~LprImportPlate()
{
    // The model is a child object and is deleted by the QObject base, after the member m_failures
    // has been released. Detaching it here keeps it from pointing at a list that is gone.
    m_model->SetupModelData(nullptr);
    delete m_ui;
}

void LprImportPlate::Browse()
{
    const QString path = g_chooser
                             ? g_chooser(this, false)
                             : QFileDialog::getOpenFileName(this, Tr("K6934_PathSelect"), QDir::homePath(),
                                                            QStringLiteral("CSV Files (*.csv)"));
    // A cancelled dialog gives an empty path, and the path already entered stays.
    if (!path.isEmpty())
        m_ui->leditfilepath->setText(path);
}

void LprImportPlate::Import()
{
    const QString path = m_ui->leditfilepath->text().trimmed();
    if (path.isEmpty())
        return;
    // The commit carries this dialog along with the path, so that the receiver knows whom to
    // answer.
    RefPtr<LprImportCommit> commit(new LprImportCommit);
    commit->dialog = this;
    commit->path = path;
    PlateImportSignal().Commit(nullptr, 0, commit.get(), nullptr);
    // the answer comes later, on this thread: the counts keep their texts until then
    m_model->SetupModelData(nullptr);
    // This clearing comes after the commit and relies on OnImportDetail not being called from
    // within it; rows delivered there would be wiped at once.
    m_failures->Clear();
}

// Replaces the whole result rather than adding to it. With succ 40 and three rows the labels read
// 40 and 3: the first number is taken as given, the second is counted from the list.
void LprImportPlate::OnImportDetail(int succ, QVector<IVMSDataIMP*> data)
{
    m_model->SetupModelData(nullptr);
    m_failures->Clear();
    for (IVMSDataIMP* row : data)
        m_failures->Add(row);
    m_model->SetupModelData(m_failures.get());
    m_ui->labsuccess->setText(Count("K9708_ANPR_Succeeded", succ));
    m_ui->labfail->setText(Count("K9709_ANPR_Failed", m_failures->GetCount()));
}

QByteArray LprImportPlate::FailureText() const
{
    QVector<IVMSDataIMP*> rows;
    // Reads the rows through the model, in the model's row order, and skips any record that is not
    // an IVMSDataIMP. An empty table passes no rows to ErrorText.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (auto* failed = dynamic_cast<IVMSDataIMP*>(m_model->GetRowData(row)))
            rows.append(failed);
    return PlateCsv::ErrorText(rows);
}

void LprImportPlate::ExportFailures()
{
    const QString folder =
        g_chooser
            ? g_chooser(this, true)
            : QFileDialog::getExistingDirectory(this, Tr("K3723_Export"), QString(),
                                                QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    const QString path = QStringLiteral("%1/%2").arg(folder, QLatin1String(PlateCsv::kErrorName));
    QSaveFile file(path);
    // The conditions run in order, and QSaveFile puts the file in place only at commit. If
    // opening, writing or committing fails, an earlier report in the folder stays as it was. A
    // write of zero bytes is no failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(FailureText()) < 0 || !file.commit()) {
        // The -1 is a fixed number for the message, not a code from the file system.
        ZODUD::NotifierManager::instance().notify(
            Tr("K4604_LbWarning"), QStringLiteral("%1, ret = %2").arg(Tr("K4711_Fail")).arg(-1),
            kWarningLevel, QStringLiteral("#"));
        return;
    }
    ZODUD::NotifierManager::instance().notify(
        Tr("K4602_LbTitle"),
        QStringLiteral("%1: %2").arg(Tr("K6485_Filepath"), QDir::toNativeSeparators(path)), kNoticeLevel,
        QStringLiteral("#"));
}
