// The plate library tab against a simulated recorder with plate libraries, driven through its widgets: a
// library added, renamed (refusals too long and taken) and deleted from the tree's icons; a file of 20,000
// plates with bad rows imported through the import dialog, the bad rows reported; an export read back
// equals the library; expired plates cleared; and no library or plate call made on the GUI thread.
#include "base/CsvFile.h"
#include "base/CsvText.h"
#include "lpr/csv/PlateCsv.h"
#include "lpr/library/LprCUPlateInLib.h"
#include "lpr/library/LprImportPlate.h"
#include "lpr/library/LprLibraryCgiContext.h"
#include "lpr/library/PageLprLibraryMgr.h"
#include "lpr/models/LprPLibModel.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/records/IVMSDataPLIB.h"
#include "ui_LprCUPlateInLib.h"
#include "ui_LprImportPlate.h"
#include "ui_PageLprLibraryMgr.h"

#include "base/DevicesStatusServices.h"

#include "support/CsvRows.h"
#include "support/DevsimLauncher.h"
#include "support/PlateCamera.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/JXCGIPlate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>

namespace {
constexpr int kWaitMs = 60000;
constexpr int kRecorderType = 1;
constexpr int kPlateLibraryAbility = 22;

bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    return platecamera::WaitFor(done, timeoutMs);
}

class PlateLibraryDevsimTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // the notices read as the operator sees them
        InstallEnglishTexts();
    }

    void SetUp() override
    {
        // a device of its own for each test: the libraries one test leaves do not reach the next
        s_devsim = new DevsimLauncher(
            {QStringLiteral("--plates"), QStringLiteral("--channels"), QStringLiteral("1")});
        ASSERT_TRUE(s_devsim->Start()) << s_devsim->Error().toStdString();
        ASSERT_EQ(OpenLocalServer(m_dir, m_server, false), 0);
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        // only the device: the page lists its libraries, not its channels
        StoredNvr recorder{QStringLiteral("Lane recorder"), 1};
        recorder.type = kRecorderType;
        recorder.ability = uint64_t{1} << kPlateLibraryAbility;
        recorder.channelRecords = false;
        ASSERT_EQ(StoreSimDevice(m_server, *s_devsim, recorder, m_device), 0);
        ZODUD::MessageBox::SetAnswerer([](QMessageBox::Icon, const QString&, const QString&, int) {
            return static_cast<int>(QMessageBox::Ok);
        });
        PageLprLibraryMgr::SetFolderChooser([this](QWidget*) { return m_dir->path(); });
        LprImportPlate::SetChooser(
            [this](QWidget*, bool folder) { return folder ? m_dir->path() : QString(); });
        m_page = std::make_unique<PageLprLibraryMgr>(-1);
        m_page->resize(1293, 796);
        m_page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void TearDown() override
    {
        if (m_page)
            WaitFor([this] { return !m_page->IsWorking(); });
        m_page.reset();
        ZODUD::MessageBox::SetAnswerer(nullptr);
        PageLprLibraryMgr::SetFolderChooser(nullptr);
        LprImportPlate::SetChooser(nullptr);
        CloseLocalServer(m_dir, m_server, false);
        delete s_devsim;
        s_devsim = nullptr;
    }
    // A library added with the device's first icon ("New Library1") and chosen, its rows shown.
    void AddAndOpenNewLibrary()
    {
        ASSERT_TRUE(ChooseDevice());
        ClickIcon(DeviceRow(), 0);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(WaitFor([this] { return LibraryRow(QStringLiteral("New Library1")).isValid(); }));
        ClickRow(LibraryRow(QStringLiteral("New Library1")));
        ASSERT_TRUE(Idle());
    }
    // Imports a file as the operator does: the tab's Import, the path typed into the dialog, its Import; the
    // dialog is closed once the page has shown the import's answer. 0 when the answer came.
    int ImportThroughDialog(const QString& path)
    {
        QSignalSpy answered(m_page.get(), &PageLprLibraryMgr::sigImportDetail);
        QTimer script;
        script.setInterval(50);
        bool typed = false;
        bool closed = false;
        QObject::connect(&script, &QTimer::timeout, [&] {
            LprImportPlate* dialog = m_page->GetImportDialog();
            if (!dialog || !dialog->isVisible())
                return;
            if (!typed) {
                typed = true;
                dialog->GetForm()->leditfilepath->setText(path);
                QTest::mouseClick(dialog->GetForm()->btnImport, Qt::LeftButton);
            } else if (answered.count() > 0 && !m_page->IsWorking() && !ZODUD::BusyLoading::IsBusy(dialog)) {
                closed = true;
                dialog->OnCancel();
            }
        });
        script.start();
        QTest::mouseClick(Form()->btnImport, Qt::LeftButton);
        script.stop();
        return closed ? 0 : -1;
    }
    void CheckAll()
    {
        ZODUD::TableHeaderView* header = m_page->GetTableHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->CheckBoxRect().center());
    }

    Ui::PageLprLibraryMgr* Form() const { return m_page->GetForm(); }
    QTreeView* Tree() const { return Form()->treeView; }
    LprPLibModel* Libraries() const { return m_page->GetLibraryModel(); }
    QModelIndex DeviceRow() const { return Libraries()->index(0, 0); }
    QModelIndex LibraryRow(const QString& name) const
    {
        for (int row = 0; row < Libraries()->rowCount(DeviceRow()); ++row) {
            const QModelIndex index = Libraries()->index(row, 0, DeviceRow());
            if (LprPLibModel::NodeOf(index)->GetName() == name)
                return index;
        }
        return QModelIndex();
    }
    QStringList LibraryNames() const
    {
        QStringList names;
        for (int row = 0; row < Libraries()->rowCount(DeviceRow()); ++row)
            names << LprPLibModel::NodeOf(Libraries()->index(row, 0, DeviceRow()))->GetName();
        return names;
    }
    bool Idle() const
    {
        return WaitFor([this] { return !m_page->IsWorking(); });
    }

    // The device chosen in the list box as the operator picks it.
    bool ChooseDevice()
    {
        QComboBox* box = Form()->comboBox;
        const int index = box->findText(QStringLiteral("127.0.0.1"));
        if (index <= 0)
            return false;
        box->setCurrentIndex(index);
        return Idle() && DeviceRow().isValid();
    }
    // A click on the position-th icon that the row shows while the mouse is over it.
    void ClickIcon(const QModelIndex& index, int position)
    {
        Tree()->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(Tree()->viewport());
        option.rect = Tree()->visualRect(index);
        option.state |= QStyle::State_MouseOver;
        const QList<VMSDelegate::ActionSlot> icons = m_page->GetTreeDelegate()->ActionRects(option, index);
        ASSERT_GT(icons.size(), position);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          icons.at(position).rect.center());
    }
    void ClickRow(const QModelIndex& index)
    {
        const QRect rect = Tree()->visualRect(index);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + 10, rect.center().y()));
    }
    // A click on a plate row's action icon (0 modify, 1 delete) where it is painted.
    void ClickPlateAction(int row, int action)
    {
        QTableView* table = Form()->tableView;
        const QModelIndex index = m_page->GetPlateFilter()->index(row, PageLprLibraryMgr::kActionColumn);
        table->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(index);
        const QList<VMSDelegate::ActionSlot> icons = m_page->GetTableDelegate()->ActionRects(option, index);
        ASSERT_GT(icons.size(), action);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.at(action).rect.center());
    }
    QStringList Plates() const
    {
        QStringList numbers;
        for (int row = 0; row < m_page->GetPlateModel()->rowCount(); ++row)
            numbers << dynamic_cast<IVMSDataVLM*>(m_page->GetPlateModel()->GetRowData(row))->GetPlateNumber();
        return numbers;
    }

    // Renames through the tree's editor: the rename icon, the name typed, Return.
    void Rename(const QModelIndex& index, const QString& name)
    {
        ClickIcon(index, 1);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] { return (editor = Tree()->viewport()->findChild<QLineEdit*>()) && editor->isVisible(); },
            5000));
        editor->selectAll();
        if (name.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, name);
        QPointer<QLineEdit> closing(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // the view commits the editor's text on its next turn
        ASSERT_TRUE(WaitFor([&] { return !closing || !closing->isVisible(); }, 5000));
        ASSERT_TRUE(Idle());
    }

    static DevsimLauncher* s_devsim;
    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;
    RefPtr<IVMSDataDEV> m_device;
    std::unique_ptr<PageLprLibraryMgr> m_page;
};

DevsimLauncher* PlateLibraryDevsimTest::s_devsim = nullptr;

TEST_F(PlateLibraryDevsimTest, ALibraryIsAddedRenamedWithItsRefusalsAndDeletedFromTheTree)
{
    const int guiCalls = LprLibraryCgiContext::CallsOnGuiThread();
    ASSERT_TRUE(ChooseDevice());
    EXPECT_EQ(LibraryNames(), (QStringList{QStringLiteral("Allowlist"), QStringLiteral("Blocklist")}));
    EXPECT_FALSE(Form()->btnAdd->isEnabled()) << "no library chosen yet";

    // the device row's one icon adds a library with the first free default name
    ClickIcon(DeviceRow(), 0);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(WaitFor([this] { return LibraryRow(QStringLiteral("New Library1")).isValid(); }));

    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    auto libraryCalls = [] { return s_devsim->CgiCommands().count(QLatin1String(kCgiPlateLib)); };
    // an emptied name is not sent: the device would keep the old name under an empty one in the tree
    const struct
    {
        QString name;
        QString kept;
        bool warned;
        bool sent;
    } renames[] = {{QString(32, QLatin1Char('x')), QStringLiteral("New Library1"), true, false},
                   {QStringLiteral("Allowlist"), QStringLiteral("New Library1"), true, false},
                   {QString(), QStringLiteral("New Library1"), false, false},
                   {QStringLiteral("Lane block"), QStringLiteral("Lane block"), false, true}};
    for (const auto& rename : renames) {
        notices.clear();
        const int calls = libraryCalls();
        QModelIndex row = LibraryRow(QStringLiteral("New Library1"));
        if (!row.isValid())
            row = LibraryRow(QStringLiteral("Lane block"));
        ASSERT_TRUE(row.isValid());
        Rename(row, rename.name);
        EXPECT_TRUE(LibraryRow(rename.kept).isValid()) << rename.name.toStdString();
        EXPECT_EQ(notices.count() > 0, rename.warned) << rename.name.toStdString();
        EXPECT_EQ(libraryCalls() > calls, rename.sent) << rename.name.toStdString();
    }
    // the device took the new name
    m_page.reset(new PageLprLibraryMgr(-1));
    m_page->show();
    ASSERT_TRUE(ChooseDevice());
    EXPECT_TRUE(LibraryRow(QStringLiteral("Lane block")).isValid()) << LibraryNames().join(',').toStdString();

    // the device's own refusals, from a worker as the page makes its calls
    const int id = LprPLibModel::NodeOf(LibraryRow(QStringLiteral("Lane block")))->GetLibraryId();
    LprLibraryCgiContext context;
    context.SetUrl(DevicesStatusServices::CgiUrl(m_device.get()).toUtf8());
    // (a thread of their own: a future waited for may run its task on the waiting thread)
    auto call = [&context](int operation, int library, const QString& name) {
        return std::async(std::launch::async, [&] { return context.LibraryCall(operation, library, name); })
            .get();
    };
    EXPECT_EQ(call(kPlateLibModify, id, QString(32, QLatin1Char('y'))), kPlateLibNameTooLong);
    EXPECT_EQ(call(kPlateLibModify, id, QStringLiteral("Blocklist")), kPlateLibNameUsed);
    EXPECT_EQ(call(kPlateLibAdd, 0, QStringLiteral("Allowlist")), kPlateLibNameUsed);

    // its first icon deletes it, after the question
    ClickIcon(LibraryRow(QStringLiteral("Lane block")), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(LibraryNames(), (QStringList{QStringLiteral("Allowlist"), QStringLiteral("Blocklist")}));
    EXPECT_EQ(LprLibraryCgiContext::CallsOnGuiThread(), guiCalls);
}

TEST_F(PlateLibraryDevsimTest, TwentyThousandPlatesImportWithTheirBadRowsReportedAndExportBackEqual)
{
    const int guiCalls = LprLibraryCgiContext::CallsOnGuiThread();
    ASSERT_NO_FATAL_FAILURE(AddAndOpenNewLibrary());
    ASSERT_TRUE(Form()->btnImport->isEnabled());

    // 20,000 rows: good ones (some with a period, some owners quoted) and five bad ones
    constexpr int kGood = 19996;
    QByteArray file = "\xEF\xBB\xBFPlate No,Owner Name,Start Time,End Time\r\n";
    for (int i = 0; i < kGood; ++i) {
        const QByteArray number = "PL" + QByteArray::number(100000 + i);
        if (i % 3 == 0)
            file += number + ",\"Owner, " + QByteArray::number(i) +
                    "\",2026-01-01 00:00:00,2036-01-01 00:00:00\r\n";
        else
            file += number + ",Owner " + QByteArray::number(i) + ",-,-\r\n";
    }
    file += ",No number,-,-\r\n";                                       // -1
    file += "BADMONTH1,Jo,2026-13-01 00:00:00,2027-01-01 00:00:00\r\n"; // -2
    file += "PL100005,Twice,-,-\r\n";                                   // -10 on the device
    file += "BAD*CHAR,Jo,-,-\r\n";                                      // -11 on the device
    file += "PL999999,Smith, Jo,-,-\r\n"; // an owner's comma not quoted: more cells than the header
    const QString path = m_dir->filePath(QStringLiteral("plates.csv"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    int succ = -1;
    QVector<int> codes;
    QTimer script;
    script.setInterval(50);
    bool started = false;
    bool covered = false;
    double shownPercent = 0;
    QObject::connect(&script, &QTimer::timeout, [&] {
        LprImportPlate* dialog = m_page->GetImportDialog();
        if (!dialog || !dialog->isVisible())
            return;
        // the spinner over the dialog while the file is read and sent: a spinner, no percentage
        if (auto* busy = dialog->findChild<ZODUD::BusyLoading*>()) {
            covered = covered || busy->isVisible();
            shownPercent = std::max(shownPercent, busy->GetPercent());
        }
        if (!started) {
            started = true;
            dialog->GetForm()->leditfilepath->setText(path);
            QTest::mouseClick(dialog->GetForm()->btnImport, Qt::LeftButton);
            return;
        }
        if (m_page->IsWorking() || dialog->GetModel()->rowCount() == 0)
            return;
        succ = dialog->GetForm()->labsuccess->text().section(QLatin1Char(' '), -1).toInt();
        for (int row = 0; row < dialog->GetModel()->rowCount(); ++row)
            codes << dynamic_cast<IVMSDataIMP*>(dialog->GetModel()->GetRowData(row))->GetResultCode();
        // the report of the failed rows goes next to the file
        QTest::mouseClick(dialog->GetForm()->btnExport, Qt::LeftButton);
        QTest::mouseClick(dialog->GetForm()->btnCancel, Qt::LeftButton);
    });
    script.start();
    QTest::mouseClick(Form()->btnImport, Qt::LeftButton);
    script.stop();
    EXPECT_EQ(succ, kGood);
    EXPECT_TRUE(covered);
    EXPECT_EQ(shownPercent, 0);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QVector<int>{kPlateCellsOverHeader, kPlateSpecialCharacters, kPlateExists,
                                   kPlateBadPeriod, kPlateNoNumber}));
    QFile report(m_dir->filePath(QStringLiteral("ErrorInfo.csv")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray reportBytes = report.readAll();
    EXPECT_EQ(CsvText::Parse(reportBytes).size(), 6);
    // lines end as a text file of this platform ends them: LF alone
    EXPECT_FALSE(reportBytes.contains('\r'));
    EXPECT_EQ(reportBytes.count('\n'), 6);
    // a spreadsheet's reader sees the rows without a period as "-" and its tab, nothing put before them
    QStringList rows;
    ASSERT_TRUE(ReadCsvRows(report.fileName(), rows));
    ASSERT_EQ(rows.size(), 6);
    int withoutPeriod = 0;
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split(QLatin1Char('|'));
        ASSERT_EQ(cells.size(), 5) << rows[i].toStdString();
        for (const QString& cell : cells)
            EXPECT_FALSE(cell.startsWith(QLatin1Char('\''))) << rows[i].toStdString();
        if (cells[2] == QLatin1String("-\t")) {
            EXPECT_EQ(cells[3], QStringLiteral("-\t"));
            ++withoutPeriod;
        }
    }
    EXPECT_EQ(withoutPeriod, 4) << rows.join(QLatin1Char('\n')).toStdString();

    // the table and the tree show the library as the device has it
    EXPECT_EQ(m_page->GetPlateModel()->rowCount(), kGood);
    EXPECT_TRUE(Libraries()
                    ->data(LibraryRow(QStringLiteral("New Library1")))
                    .toString()
                    .endsWith(QStringLiteral("(%1)").arg(kGood)));

    // every plate checked by the header's box, exported, and read back by a CSV reader
    CheckAll();
    ASSERT_TRUE(Form()->btnExport->isEnabled());
    QTest::mouseClick(Form()->btnExport, Qt::LeftButton);
    QFile exported(m_dir->filePath(QStringLiteral("VehicleInfo.csv")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray exportedBytes = exported.readAll();
    EXPECT_FALSE(exportedBytes.contains('\r'));
    EXPECT_EQ(exportedBytes.count('\n'), kGood + 1);
    const QList<QStringList> lines = CsvText::Parse(exportedBytes);
    ASSERT_EQ(lines.size(), kGood + 1);
    for (int i = 0; i < kGood; i += 997) {
        const QStringList& cells = lines.at(i + 1);
        auto* plate = dynamic_cast<IVMSDataVLM*>(m_page->GetPlateModel()->GetRowData(i));
        ASSERT_EQ(cells.size(), 5);
        EXPECT_EQ(cells[0], plate->GetPlateNumber());
        EXPECT_EQ(cells[1], plate->GetOwner());
        EXPECT_EQ(cells[2], PlateCsv::IsNoTime(plate->GetStart()) ? QStringLiteral("--") : plate->GetStart());
    }
    const QStringList& first = lines.at(1);
    EXPECT_EQ(first[0], QStringLiteral("PL100000"));
    EXPECT_EQ(first[1], QStringLiteral("Owner, 0"));
    EXPECT_EQ(first[2], QStringLiteral("2026-01-01 00:00:00"));
    EXPECT_EQ(LprLibraryCgiContext::CallsOnGuiThread(), guiCalls);
}

// A large file is read off the GUI thread while the busy spinner covers the import dialog (a click on its
// Cancel lands on the spinner); files in other encodings are refused by the name of theirs.
TEST_F(PlateLibraryDevsimTest, AHugeFileIsReadUnderTheSpinnerOverTheDialogAndOtherEncodingsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(AddAndOpenNewLibrary());
    // 14 MB of lines the import passes over (empty cells only), just within what a file may hold
    const QString path = m_dir->filePath(QStringLiteral("huge.csv"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Plate No,Owner Name,Start Time,End Time\r\n");
        QByteArray block;
        for (int i = 0; i < 100000; ++i)
            block += ",,,,,,,,,,\r\n";
        for (int i = 0; i < 12; ++i)
            out.write(block);
        ASSERT_LT(out.size(), CsvFile::kMaxFileBytes);
    }
    const QString latin = m_dir->filePath(QStringLiteral("latin.csv"));
    {
        QFile out(latin);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Plate No,Owner Name,Start Time,End Time\r\nAB1,Jos\xE9,-,-\r\n");
    }
    // a Japanese spreadsheet's file: Shift-JIS
    const QString japanese = m_dir->filePath(QStringLiteral("japanese.csv"));
    {
        QFile out(japanese);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(
            QTextCodec::codecForName("Shift-JIS")
                ->fromUnicode(QStringLiteral("Plate No,Owner Name,Start Time,End Time\r\n"
                                             "\u54c1\u5ddd300\u3042,\u5c71\u7530\u592a\u90ce,-,-\r\n")));
    }
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QList<int> details;
    QObject::connect(m_page.get(), &PageLprLibraryMgr::sigImportDetail,
                     [&](int succ, const QVector<IVMSDataIMP*>&) { details << succ; });

    int step = 0;
    bool coveredAfterClick = false;
    bool cancelCovered = false;
    int ticksWhileRead = 0;
    QTimer script;
    script.setInterval(20);
    QObject::connect(&script, &QTimer::timeout, [&] {
        LprImportPlate* dialog = m_page->GetImportDialog();
        if (!dialog || !dialog->isVisible())
            return;
        Ui::LprImportPlate* ui = dialog->GetForm();
        const bool covered = ZODUD::BusyLoading::IsBusy(dialog);
        if (step == 0) {
            ui->leditfilepath->setText(path);
            QTest::mouseClick(ui->btnImport, Qt::LeftButton);
            // the click came back while the file is still being read, the dialog covered
            coveredAfterClick = ZODUD::BusyLoading::IsBusy(dialog) && m_page->IsWorking();
            // the operator clicks where Cancel is painted: the spinner takes the click
            const QPoint at = ui->btnCancel->mapTo(dialog, ui->btnCancel->rect().center());
            QWidget* top = dialog->childAt(at);
            cancelCovered = qobject_cast<ZODUD::BusyLoading*>(top) != nullptr;
            if (top)
                QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, top->mapFrom(dialog, at));
            step = 2;
        } else if (step == 2 && covered) {
            ++ticksWhileRead;
        } else if (step == 2 && !m_page->IsWorking()) {
            ui->leditfilepath->setText(latin);
            QTest::mouseClick(ui->btnImport, Qt::LeftButton);
            step = 3;
        } else if (step == 3 && !m_page->IsWorking() && !covered) {
            ui->leditfilepath->setText(japanese);
            QTest::mouseClick(ui->btnImport, Qt::LeftButton);
            step = 4;
        } else if (step == 4 && !m_page->IsWorking() && !covered) {
            step = 5;
            dialog->OnCancel();
        }
    });
    script.start();
    QTest::mouseClick(Form()->btnImport, Qt::LeftButton);
    script.stop();
    EXPECT_EQ(step, 5) << "the click on the covered Cancel left the dialog open";
    EXPECT_TRUE(coveredAfterClick);
    EXPECT_TRUE(cancelCovered);
    EXPECT_GE(ticksWhileRead, 1) << "the window answered while the file was read";
    ASSERT_TRUE(Idle());
    // the huge file had no plate: its add of none was answered; the other two were not sent
    EXPECT_EQ(details, QList<int>{0});
    EXPECT_TRUE(Plates().isEmpty());
    QStringList named;
    for (const QList<QVariant>& notice : notices)
        for (const char* encoding : {"Windows-1252", "Shift-JIS"})
            if (notice.at(1).toString().contains(QLatin1String(encoding)))
                named << QLatin1String(encoding);
    EXPECT_EQ(named, (QStringList{QStringLiteral("Windows-1252"), QStringLiteral("Shift-JIS")}))
        << "each refusal names its file's encoding";
}

TEST_F(PlateLibraryDevsimTest, AFilePastWhatTheLibraryHoldsIsReadToTheLimitAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(AddAndOpenNewLibrary());
    const QString path = m_dir->filePath(QStringLiteral("over.csv"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QByteArray text = "Plate No,Owner Name,Start Time,End Time\r\n";
        for (int i = 0; i < kPlateMax + 500; ++i)
            text += "PL" + QByteArray::number(100000 + i) + ",Jo,-,-\r\n";
        out.write(text);
    }
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QList<int> imported;
    QObject::connect(m_page.get(), &PageLprLibraryMgr::sigImportDetail,
                     [&](int succ, const QVector<IVMSDataIMP*>& failed) {
                         imported << succ;
                         for (const IVMSDataIMP* row : failed)
                             imported << row->GetResultCode();
                     });
    EXPECT_EQ(ImportThroughDialog(path), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(imported, (QList<int>{kPlateMax, kPlateLibraryFull}));
    bool full = false;
    for (const QList<QVariant>& notice : notices)
        full |= notice.at(1).toString() == QCoreApplication::translate("QObject", "K9746_ANPR_exceedslimit");
    EXPECT_TRUE(full);
}

TEST_F(PlateLibraryDevsimTest, ExpiredPlatesAreClearedAndAFilteredDeleteTakesOnlyTheShownRows)
{
    const int guiCalls = LprLibraryCgiContext::CallsOnGuiThread();
    ASSERT_NO_FATAL_FAILURE(AddAndOpenNewLibrary());
    const QString path = m_dir->filePath(QStringLiteral("few.csv"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Plate No,Owner Name,Start Time,End Time\n"
              "OLD1,Gone,2020-01-01 00:00:00,2020-02-01 00:00:00\n"
              "OLD2,Gone,2021-01-01 00:00:00,2021-02-01 00:00:00\n"
              "KEEP1,Here,-,-\nKEEP2,Here,2020-01-01 00:00:00,2099-01-01 00:00:00\nXYZ9,Other,-,-\n");
    out.close();
    QList<int> imported;
    QObject::connect(
        m_page.get(), &PageLprLibraryMgr::sigImportDetail,
        [&](int succ, const QVector<IVMSDataIMP*>& failed) { imported << succ << failed.size(); });
    EXPECT_EQ(ImportThroughDialog(path), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(imported, (QList<int>{5, 0}));
    ASSERT_EQ(m_page->GetPlateModel()->rowCount(), 5);
    ASSERT_TRUE(Form()->btnClearEx->isEnabled());

    QTest::mouseClick(Form()->btnClearEx, Qt::LeftButton);
    ASSERT_TRUE(Idle());
    QStringList left;
    for (int row = 0; row < m_page->GetPlateModel()->rowCount(); ++row)
        left << dynamic_cast<IVMSDataVLM*>(m_page->GetPlateModel()->GetRowData(row))->GetPlateNumber();
    EXPECT_EQ(left, (QStringList{QStringLiteral("KEEP1"), QStringLiteral("KEEP2"), QStringLiteral("XYZ9")}));

    // every row checked, but the filter shows only the KEEP plates: those alone go (the filter minds case)
    CheckAll();
    QTest::keyClicks(Form()->lineEdit, QStringLiteral("keep"));
    EXPECT_EQ(m_page->GetPlateFilter()->rowCount(), 0);
    Form()->lineEdit->clear();
    QTest::keyClicks(Form()->lineEdit, QStringLiteral("KEEP"));
    EXPECT_EQ(m_page->GetPlateFilter()->rowCount(), 2);
    QTest::mouseClick(Form()->btnDel, Qt::LeftButton);
    ASSERT_TRUE(Idle());
    Form()->lineEdit->clear();
    ASSERT_EQ(m_page->GetPlateModel()->rowCount(), 1);
    EXPECT_EQ(dynamic_cast<IVMSDataVLM*>(m_page->GetPlateModel()->GetRowData(0))->GetPlateNumber(),
              QStringLiteral("XYZ9"));
    EXPECT_TRUE(Libraries()
                    ->data(LibraryRow(QStringLiteral("New Library1")))
                    .toString()
                    .endsWith(QStringLiteral("(1)")));
    EXPECT_EQ(LprLibraryCgiContext::CallsOnGuiThread(), guiCalls);
}
} // namespace

TEST_F(PlateLibraryDevsimTest, PlatesAreAddedOneAfterAnotherModifiedAndDeletedThroughTheEditor)
{
    const int guiCalls = LprLibraryCgiContext::CallsOnGuiThread();
    ASSERT_TRUE(ChooseDevice());
    ClickRow(LibraryRow(QStringLiteral("Blocklist")));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Form()->btnAdd->isEnabled());
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);

    // two plates through "add and continue", the second the first again: the device refuses it
    int step = 0;
    QTimer script;
    script.setInterval(50);
    QObject::connect(&script, &QTimer::timeout, [&] {
        LprCUPlateInLib* dialog = m_page->GetEditDialog();
        if (!dialog || !dialog->isVisible())
            return;
        Ui::LprCUPlateInLib* ui = dialog->GetForm();
        if (step == 0) {
            QTest::keyClicks(ui->leditowner, QStringLiteral("Jo"));
            QTest::keyClicks(ui->leditplate, QStringLiteral("ab12c"));
            QTest::mouseClick(ui->btnNext, Qt::LeftButton);
            step = 1;
        } else if (step == 1 && ui->leditplate->text().isEmpty()) {
            QTest::keyClicks(ui->leditowner, QStringLiteral("Ann"));
            QTest::keyClicks(ui->leditplate, QStringLiteral("AB12C"));
            step = 2;
        } else if (step == 2 && ui->btnOk->isEnabled()) {
            // enabled once the first plate is through
            QTest::mouseClick(ui->btnOk, Qt::LeftButton);
            step = 3;
        }
    });
    script.start();
    QTest::mouseClick(Form()->btnAdd, Qt::LeftButton);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(step, 3);
    EXPECT_EQ(Plates(), QStringList{QStringLiteral("AB12C")});
    bool refused = false;
    for (const QList<QVariant>& notice : notices)
        refused |=
            notice.at(1).toString() == QCoreApplication::translate("QObject", "K9611_ANPR_alreadyexistnote");
    EXPECT_TRUE(refused) << "the device's refusal is shown";

    // the row's modify icon: the editor opens on the plate, a new number goes to the same plate
    step = 10;
    QObject::disconnect(&script, nullptr, nullptr, nullptr);
    QObject::connect(&script, &QTimer::timeout, [&] {
        LprCUPlateInLib* dialog = m_page->GetEditDialog();
        if (!dialog || !dialog->isVisible() || step != 10)
            return;
        Ui::LprCUPlateInLib* ui = dialog->GetForm();
        EXPECT_EQ(ui->leditplate->text(), QStringLiteral("AB12C"));
        ui->leditplate->clear();
        QTest::keyClicks(ui->leditplate, QStringLiteral("ab12d"));
        QTest::mouseClick(ui->btnOk, Qt::LeftButton);
        step = 11;
    });
    ClickPlateAction(0, PageLprLibraryMgr::kModifyPlate);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(step, 11);
    EXPECT_EQ(Plates(), QStringList{QStringLiteral("AB12D")});
    EXPECT_TRUE(s_devsim->Plates().contains(QStringLiteral("Blocklist true 1: AB12D")));

    // the row's delete icon, after the question: the row goes and the count drops
    ClickPlateAction(0, PageLprLibraryMgr::kDeletePlate);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Plates().isEmpty());
    EXPECT_TRUE(Libraries()
                    ->data(LibraryRow(QStringLiteral("Blocklist")))
                    .toString()
                    .endsWith(QStringLiteral("(0)")));
    EXPECT_TRUE(s_devsim->Plates().contains(QStringLiteral("Blocklist true 0:")));
    EXPECT_EQ(LprLibraryCgiContext::CallsOnGuiThread(), guiCalls);
}

// The device row opens no library; a library that another client deleted meanwhile cannot be read, so it
// opens none either (the rows shown before are not sent with its id) and a second click asks again; a plate
// whose delete the device refuses stays, and the operator is told.
TEST_F(PlateLibraryDevsimTest, ALibraryThatCannotBeReadOpensNoneAndAFailedDeleteIsTold)
{
    ASSERT_TRUE(ChooseDevice());
    ClickRow(LibraryRow(QStringLiteral("Allowlist")));
    ASSERT_TRUE(Idle());
    const QString path = m_dir->filePath(QStringLiteral("one.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Plate No,Owner Name,Start Time,End Time\nAL111AA,Jo,-,-\n");
    file.close();
    ASSERT_EQ(ImportThroughDialog(path), 0);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Plates(), QStringList{QStringLiteral("AL111AA")});
    ASSERT_TRUE(Form()->btnAdd->isEnabled());

    ClickRow(DeviceRow());
    EXPECT_TRUE(Plates().isEmpty());
    EXPECT_EQ(Libraries()->CurrentLibraryId(), -1);
    EXPECT_FALSE(Form()->btnAdd->isEnabled());
    EXPECT_FALSE(Form()->btnImport->isEnabled());
    EXPECT_FALSE(Form()->btnClearEx->isEnabled());

    // another client deletes both libraries on the device; this page still lists them
    const int allow = LprPLibModel::NodeOf(LibraryRow(QStringLiteral("Allowlist")))->GetLibraryId();
    const int block = LprPLibModel::NodeOf(LibraryRow(QStringLiteral("Blocklist")))->GetLibraryId();
    ClickRow(LibraryRow(QStringLiteral("Allowlist")));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Plates(), QStringList{QStringLiteral("AL111AA")});
    LprLibraryCgiContext elsewhere;
    elsewhere.SetUrl(DevicesStatusServices::CgiUrl(m_device.get()).toUtf8());
    for (const int id : {block, allow}) {
        // (a thread of its own, as the page's calls run)
        ASSERT_EQ(std::async(std::launch::async,
                             [&] { return elsewhere.LibraryCall(kPlateLibDelete, id, QString()); })
                      .get(),
                  0);
    }

    // the Allowlist's plate, shown from before: the device refuses its delete, the row stays and it is told
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    ClickPlateAction(0, PageLprLibraryMgr::kDeletePlate);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices.at(0).at(1).toString().startsWith(QStringLiteral("Failed, ret = ")))
        << notices.at(0).at(1).toString().toStdString();
    EXPECT_EQ(Plates(), QStringList{QStringLiteral("AL111AA")});

    // the Blocklist cannot be read: the Allowlist's rows go with their library, and nothing is open
    notices.clear();
    auto queries = [] { return s_devsim->CgiCommands().count(QLatin1String(kCgiPlateGet)); };
    const int asked = queries();
    ClickRow(LibraryRow(QStringLiteral("Blocklist")));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices.at(0).at(1).toString().startsWith(QStringLiteral("Failed, ret = ")))
        << notices.at(0).at(1).toString().toStdString();
    EXPECT_TRUE(Plates().isEmpty()) << "the Allowlist's rows under the Blocklist";
    EXPECT_NE(Libraries()->CurrentLibraryId(), block);
    EXPECT_FALSE(Form()->btnAdd->isEnabled());
    EXPECT_FALSE(Form()->btnImport->isEnabled());
    EXPECT_FALSE(Form()->btnClearEx->isEnabled());
    // a second click asks the device again
    ClickRow(LibraryRow(QStringLiteral("Blocklist")));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(queries(), asked + 2);
    EXPECT_EQ(notices.count(), 2);
}

// A refusal code the client has no text for is shown as its number, and the failure report a spreadsheet
// reads holds that number as it is, nothing put before it.
TEST_F(PlateLibraryDevsimTest, ARefusalWithoutATextIsReportedAsItsNumber)
{
    ASSERT_TRUE(ChooseDevice());
    ClickRow(LibraryRow(QStringLiteral("Allowlist")));
    ASSERT_TRUE(Idle());
    const QString path = m_dir->filePath(QStringLiteral("one.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Plate No,Owner Name,Start Time,End Time\nAB12C,Jo,-,-\n");
    file.close();
    ASSERT_TRUE(s_devsim->RefusePlates(-12).startsWith(QStringLiteral("1 Allowlist")));

    QString shown;
    bool started = false;
    QTimer script;
    script.setInterval(50);
    QObject::connect(&script, &QTimer::timeout, [&] {
        LprImportPlate* dialog = m_page->GetImportDialog();
        if (!dialog || !dialog->isVisible())
            return;
        if (!started) {
            started = true;
            dialog->GetForm()->leditfilepath->setText(path);
            QTest::mouseClick(dialog->GetForm()->btnImport, Qt::LeftButton);
            return;
        }
        if (m_page->IsWorking() || dialog->GetModel()->rowCount() == 0)
            return;
        shown = dialog->GetModel()->index(0, 4).data().toString();
        QTest::mouseClick(dialog->GetForm()->btnExport, Qt::LeftButton);
        QTest::mouseClick(dialog->GetForm()->btnCancel, Qt::LeftButton);
    });
    script.start();
    QTest::mouseClick(Form()->btnImport, Qt::LeftButton);
    script.stop();
    s_devsim->RefusePlates(0);
    EXPECT_EQ(shown, QStringLiteral("-12"));
    QStringList rows;
    ASSERT_TRUE(ReadCsvRows(m_dir->filePath(QStringLiteral("ErrorInfo.csv")), rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].split(QLatin1Char('|')).value(4), QStringLiteral("-12")) << rows[1].toStdString();
}

TEST_F(PlateLibraryDevsimTest, TheSeventhLibraryIsTheLastTheOpenOneGoesWithItsTableAndTheEmptyEntryClears)
{
    ASSERT_TRUE(ChooseDevice());
    // the recorder has two: five more fill the page's seven
    for (int n = 1; n <= 5; ++n) {
        ClickIcon(DeviceRow(), 0);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(WaitFor([&] { return LibraryRow(QStringLiteral("New Library%1").arg(n)).isValid(); }))
            << n;
    }
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    ClickIcon(DeviceRow(), 0);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(1).toString(), QCoreApplication::translate("QObject", "K9724_ANPR_FileName"));
    EXPECT_EQ(Libraries()->rowCount(DeviceRow()), 7);

    // the template, written from its button, imported into the open library
    QTest::mouseClick(Form()->btnDownload, Qt::LeftButton);
    const QString path = m_dir->filePath(QStringLiteral("Template.csv"));
    {
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        EXPECT_FALSE(bytes.contains('\r')) << "lines end with LF alone, as this platform's text files";
        EXPECT_EQ(bytes.count('\n'), 2);
    }
    ClickRow(LibraryRow(QStringLiteral("New Library3")));
    ASSERT_TRUE(Idle());
    QList<int> imported;
    QObject::connect(m_page.get(), &PageLprLibraryMgr::sigImportDetail,
                     [&](int succ, const QVector<IVMSDataIMP*>& failed) {
                         imported << succ;
                         for (const IVMSDataIMP* row : failed)
                             imported << row->GetResultCode();
                     });
    EXPECT_EQ(ImportThroughDialog(path), 0);
    ASSERT_TRUE(Idle());
    // its example is sent; this device takes letters and digits only and says so
    EXPECT_EQ(imported, (QList<int>{0, kPlateSpecialCharacters}));
    QFile plate(m_dir->filePath(QStringLiteral("one.csv")));
    ASSERT_TRUE(plate.open(QIODevice::WriteOnly));
    plate.write("Plate No,Owner Name,Start Time,End Time\nKEEP1,Jo,-,-\n");
    plate.close();
    EXPECT_EQ(ImportThroughDialog(plate.fileName()), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Plates(), QStringList{QStringLiteral("KEEP1")});

    // deleting another library keeps the table; deleting the open one empties it
    ClickIcon(LibraryRow(QStringLiteral("New Library5")), 0);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(LibraryRow(QStringLiteral("New Library5")).isValid());
    EXPECT_EQ(Plates().size(), 1);
    ClickIcon(LibraryRow(QStringLiteral("New Library3")), 0);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Plates().isEmpty());
    EXPECT_EQ(Libraries()->CurrentLibraryId(), 0);
    EXPECT_FALSE(Form()->btnAdd->isEnabled()) << "an add would name the library gone";
    EXPECT_FALSE(Form()->btnImport->isEnabled());
    EXPECT_FALSE(Form()->btnClearEx->isEnabled());

    // the device box's empty entry clears the tree and the buttons
    ClickRow(LibraryRow(QStringLiteral("Allowlist")));
    ASSERT_TRUE(Idle());
    Form()->comboBox->setCurrentIndex(0);
    EXPECT_FALSE(DeviceRow().isValid());
    EXPECT_FALSE(Form()->btnAdd->isEnabled());
    EXPECT_FALSE(Form()->btnImport->isEnabled());
}
