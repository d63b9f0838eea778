// The log page on the embedded server: searches by mouse and keys with their filters, the table filter,
// the back-up and clearing.
#include "GroupFixture.h"

#include "ui_PageLogManager.h"

#include "log/LogRules.h"
#include "log/PageLogManager.h"
#include "log/SystemLogModel.h"

#include "base/FileChoosers.h"
#include "base/MultiComboBox.h"

#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
class PageLogManagerTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddDevice(QStringLiteral("Yard NVR"), 1, 0);
        AddGroup(QStringLiteral("Lobby"));
        m_page = std::make_unique<PageLogManager>();
        m_page->SetServer(m_server);
        m_page->resize(1400, 700);
        m_page->show();
    }
    void TearDown() override
    {
        m_page.reset();
        FileChoosers::SetChooser(nullptr);
        ZODUD::MessageBox::SetAnswerer(nullptr);
        GroupFixture::TearDown();
    }
    Ui::PageLogManager* Form() const { return m_page->GetForm(); }
    // Clicks Search and waits for the answer (it comes through the event loop).
    void Search()
    {
        QTest::mouseClick(Form()->m_buttonLogSearch, Qt::LeftButton);
        QTest::qWait(1);
        EXPECT_TRUE(WaitFor([this] { return !ZODUD::BusyLoading::IsBusy(Form()->widget); }));
    }
    // Texts of one column of the table as the model holds them (every row, whatever the page shows).
    QStringList Column(int column) const
    {
        QStringList texts;
        SystemLogModel* model = m_page->GetModel();
        for (int row = 0; row < model->GetRowCount(); ++row)
            texts << model->data(model->index(row, column)).toString();
        return texts;
    }
    void ChooseType(int index)
    {
        QComboBox* box = Form()->m_logtypecbx;
        box->setFocus();
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
    }

    std::unique_ptr<PageLogManager> m_page;
};
} // namespace

TEST_F(PageLogManagerTest, SearchesByTypeAndKeywordAndFiltersTheTable)
{
    EXPECT_EQ(m_page->GetModel()->GetRowCount(), 0); // nothing until asked
    Search();
    // The administrator made, his log-in, the device and the group.
    EXPECT_EQ(Column(LogRules::ColOperation), (QStringList{"Add", "Log in", "Add", "Add"}));
    EXPECT_EQ(Column(LogRules::ColUser), (QStringList{"System", "admin", "admin", "admin"}));
    EXPECT_EQ(Form()->m_lbl_filter->text(), QStringLiteral("Showing 4 of 4"));

    ChooseType(LogRules::TypeSystem);
    EXPECT_EQ(Form()->m_logoptcbx->GetCheckedData().size(), 5);
    Search();
    EXPECT_EQ(Column(LogRules::ColOperation), QStringList{"Log in"});

    ChooseType(LogRules::TypeOperation);
    QTest::keyClicks(Form()->keywordedt, QStringLiteral("Yard"));
    Search();
    EXPECT_EQ(Column(LogRules::ColDeviceName), QStringList{"Yard NVR"});

    // The filter field narrows the table, not the model; either word matches.
    Form()->keywordedt->clear();
    ChooseType(LogRules::TypeAll);
    Search();
    QTest::keyClicks(Form()->m_edit_filter, QStringLiteral("Lobby  NVR"));
    EXPECT_EQ(m_page->GetFilterModel()->rowCount(), 2);
    EXPECT_EQ(Form()->m_lbl_filter->text(), QStringLiteral("Showing 2 of 4"));

    // A reversed range is refused before anything is asked.
    const QStringList before = Column(LogRules::ColOperation);
    TakeNotices();
    Form()->m_start_time->setDateTime(Form()->m_end_time->dateTime().addSecs(1));
    Search();
    EXPECT_EQ(TakeNotices(), QStringList{"Failed: The start time is later than the end time."});
    EXPECT_EQ(Column(LogRules::ColOperation), before);
}

TEST_F(PageLogManagerTest, BackUpWritesEveryRowAndClearLeavesWhoClearedIt)
{
    Search();
    QTest::keyClicks(Form()->m_edit_filter, QStringLiteral("Lobby"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.xml"));
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask ask, const QString& caption, const QString& start, const QString& filter) {
            EXPECT_EQ(ask, FileChoosers::Ask::SaveFile);
            EXPECT_EQ(start, QStringLiteral("log"));
            EXPECT_EQ(filter, QStringLiteral("*.xml"));
            return path;
        });
    QTest::mouseClick(Form()->m_buttonLogbak, Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.count(QStringLiteral("<Log>")), 4); // rows the filter hides too
    EXPECT_FALSE(text.contains(QStringLiteral("Group-Pass-2024")));

    // A file that cannot be written is told, and no file is left.
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/log.xml"));
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return missing; });
    TakeNotices();
    QTest::mouseClick(Form()->m_buttonLogbak, Qt::LeftButton);
    EXPECT_EQ(TakeNotices(), QStringList{"Failed: Operation failed"});
    EXPECT_FALSE(QFile::exists(missing));

    // Cancel keeps the log; Ok clears it, leaving the record of the clearing.
    QStringList answers{QStringLiteral("cancel"), QStringLiteral("ok")};
    ZODUD::MessageBox::SetAnswerer([&answers](QMessageBox::Icon, const QString&, const QString&, int) {
        return answers.takeFirst() == QLatin1String("ok") ? int(QMessageBox::Ok) : int(QMessageBox::Cancel);
    });
    QTest::mouseClick(Form()->m_buttonLogClear, Qt::LeftButton);
    EXPECT_EQ(m_page->GetModel()->GetRowCount(), 4);
    QTest::mouseClick(Form()->m_buttonLogClear, Qt::LeftButton);
    EXPECT_EQ(m_page->GetModel()->GetRowCount(), 0);
    Search();
    EXPECT_EQ(Column(LogRules::ColOperation), QStringList{"Clear log"});
}

// The server refuses a clear from an account without the log right: the page says nothing and keeps the rows.
TEST_F(PageLogManagerTest, ARefusedClearKeepsTheRowsShown)
{
    Search();
    const QStringList shown = Column(LogRules::ColOperation);
    ASSERT_FALSE(shown.isEmpty());
    RefPtr<IVMSDataUSR> clerk(IVMSDataUSR::CreateObject());
    clerk->SetName(QStringLiteral("clerk"));
    clerk->SetType(USER_TYPE_ADMIN);
    clerk->SetAuthority(UA_AccountManager, true);
    clerk->SetPwd(QStringLiteral("Clerk-Pass-42"));
    ASSERT_EQ(JXCAddUser(m_server, clerk.get()), 0);
    ASSERT_EQ(JXCUserLogin(m_server, QStringLiteral("clerk"), QStringLiteral("Clerk-Pass-42")), 0);
    ZODUD::MessageBox::SetAnswerer(
        [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Ok); });
    TakeNotices();
    QTest::mouseClick(Form()->m_buttonLogClear, Qt::LeftButton);
    EXPECT_EQ(Column(LogRules::ColOperation), shown);
    EXPECT_TRUE(TakeNotices().isEmpty());
    // the store still holds them: the log read again shows them
    Search();
    EXPECT_GE(Column(LogRules::ColOperation).size(), shown.size());
    EXPECT_FALSE(Column(LogRules::ColOperation).contains(QStringLiteral("Clear log")));
}
