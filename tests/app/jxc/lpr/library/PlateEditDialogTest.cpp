// The plate editor with real widgets: what it commits on PlateEditSignal as the operator types and clicks.
#include "lpr/library/LprCUPlateInLib.h"
#include "lpr/library/LprPlateEditRequest.h"
#include "lpr/library/PlateSignals.h"
#include "lpr/records/PlateRecords.h"
#include "ui_LprCUPlateInLib.h"

#include "JXBase/IJXCallback.h"
#include "Plimsa/NotifierManager.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// One commit as the listener received it. The request is copied, so the tests can read it after
// the signal has returned and the dialog has moved on.
struct Commit
{
    // The code the signal was sent with, which is the mode the dialog was opened in.
    int mode;
    LprPlateEditRequest request;
};

class PlateEditDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Data of another type, or none, gives a null cast and is passed over, so m_commits holds
        // plate requests only.
        m_listener.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* data, IJXRef*) -> long {
            if (auto* request = dynamic_cast<LprPlateEditRequest*>(data))
                m_commits.append({static_cast<int>(code), *request});
            return 0;
        }));
        PlateEditSignal().Attach(m_listener.get());
    }
    // The listener's function uses this fixture, so it has to be off the signal before the
    // fixture's members are destroyed.
    void TearDown() override { PlateEditSignal().Detach(m_listener.get()); }

    // Sends key presses instead of setting the text, so the field's own input rules apply as they
    // do for an operator. The text is added to what is there; a test that replaces it must clear
    // the field first.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    static void Click(QPushButton* button)
    {
        // A click on a disabled button would do nothing and show up only later. The assertion ends
        // this helper, not the test that called it.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }

    RefPtr<IJXCallback> m_listener;
    QList<Commit> m_commits;
};

TEST_F(PlateEditDialogTest, BothFieldsAreNeededAndAPlateIsCommittedInUpperCase)
{
    LprCUPlateInLib dialog(LprCUPlateInLib::kAddMode);
    dialog.show();
    Ui::LprCUPlateInLib* ui = dialog.GetForm();
    // The owner alone is not enough: both confirm buttons stay off until there is a plate as well.
    Type(ui->leditowner, QStringLiteral("Jo"));
    EXPECT_FALSE(ui->btnOk->isEnabled());
    EXPECT_FALSE(ui->btnNext->isEnabled());
    Type(ui->leditplate, QStringLiteral("ab12c-!"));
    EXPECT_EQ(ui->leditplate->text(), QStringLiteral("ab12c")) << "only letters and digits reach the field";
    Click(ui->btnNext);
    ASSERT_EQ(m_commits.size(), 1);
    EXPECT_EQ(m_commits[0].mode, LprCUPlateInLib::kAddMode);
    // The field keeps "ab12c" as it was typed; the capitals appear only in the request.
    EXPECT_EQ(m_commits[0].request.number, QStringLiteral("AB12C"));
    EXPECT_EQ(m_commits[0].request.owner, QStringLiteral("Jo"));
    EXPECT_EQ(m_commits[0].request.sequence, 1);
    EXPECT_EQ(m_commits[0].request.timeLimit, QStringLiteral("false"));
    // Without a period the request carries empty times, not the "-" that a stored plate shows.
    EXPECT_TRUE(m_commits[0].request.start.isEmpty());
    EXPECT_TRUE(m_commits[0].request.end.isEmpty());
    // add and continue: the form is empty again and stays open
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ui->leditplate->text().isEmpty());
    EXPECT_TRUE(ui->leditowner->text().isEmpty());
    EXPECT_FALSE(ui->cbexpired->isChecked());
}

TEST_F(PlateEditDialogTest, APeriodIsSentZeroPaddedAndAnEmptyOneIsRefused)
{
    LprCUPlateInLib dialog(LprCUPlateInLib::kAddMode);
    dialog.show();
    Ui::LprCUPlateInLib* ui = dialog.GetForm();
    // Attached before the first click, so the notice for the refused period is counted.
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    Type(ui->leditowner, QStringLiteral("Jo"));
    Type(ui->leditplate, QStringLiteral("KX4"));
    ui->cbexpired->setChecked(true);
    // Month, day, hour, minute and second all have one digit, so a missing leading zero would show
    // in the text that is sent.
    const QDateTime start(QDate(2027, 1, 2), QTime(3, 4, 5));
    ui->times->setDateTime(start);
    ui->timee->setDateTime(start);
    Click(ui->btnNext);
    EXPECT_TRUE(m_commits.isEmpty()) << "start equal to end";
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(ui->leditplate->text(), QStringLiteral("KX4")) << "the form keeps its values";
    // 40 days after 2 January is 11 February: 29 days reach the 31st and 11 more follow.
    ui->timee->setDateTime(start.addDays(40));
    Click(ui->btnOk);
    ASSERT_EQ(m_commits.size(), 1);
    EXPECT_EQ(m_commits[0].request.timeLimit, QStringLiteral("true"));
    EXPECT_EQ(m_commits[0].request.start, QStringLiteral("2027-01-02 03:04:05"));
    EXPECT_EQ(m_commits[0].request.end, QStringLiteral("2027-02-11 03:04:05"));
    // This button closes the editor after its commit, where "add and continue" leaves it open.
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PlateEditDialogTest, AModificationStartsFromThePlateAndKeepsItsKeyAndOldNumber)
{
    RefPtr<IVMSDataVLM> plate(new IVMSDataVLM());
    plate->SetPlateId(77);
    plate->SetPlateNumber(QStringLiteral("MN789"));
    plate->SetOwner(QStringLiteral("Ann"));
    plate->SetTimeLimit(QStringLiteral("false"));
    plate->SetStart(QStringLiteral("-"));
    plate->SetEnd(QStringLiteral("-"));
    LprCUPlateInLib dialog(LprCUPlateInLib::kModifyMode);
    // Loaded before the dialog is shown, so the editor opens already filled from the plate.
    dialog.LoadPlate(plate.get());
    dialog.show();
    Ui::LprCUPlateInLib* ui = dialog.GetForm();
    EXPECT_FALSE(ui->btnNext->isVisible());
    // The plate has no period, so the time fields offer one: from today at midnight to the same
    // day three months later.
    EXPECT_EQ(ui->times->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(ui->timee->dateTime(), QDateTime(QDate::currentDate().addMonths(3), QTime(0, 0)));
    // Without this the keys would be added to the loaded number, giving "MN789mn790".
    ui->leditplate->clear();
    Type(ui->leditplate, QStringLiteral("mn790"));
    Click(ui->btnOk);
    ASSERT_EQ(m_commits.size(), 1);
    EXPECT_EQ(m_commits[0].mode, LprCUPlateInLib::kModifyMode);
    // The key ties the new number to the plate that is already stored, and the old number goes
    // along with it.
    EXPECT_EQ(m_commits[0].request.plateId, 77);
    EXPECT_EQ(m_commits[0].request.oldNumber, QStringLiteral("MN789"));
    EXPECT_EQ(m_commits[0].request.number, QStringLiteral("MN790"));
}

TEST_F(PlateEditDialogTest, WhileThePageSendsAPlateTheConfirmButtonsWait)
{
    LprCUPlateInLib dialog(LprCUPlateInLib::kAddMode);
    dialog.show();
    Ui::LprCUPlateInLib* ui = dialog.GetForm();
    // Both fields are filled first, so that from here on only the sending state can turn the
    // buttons off.
    Type(ui->leditowner, QStringLiteral("Jo"));
    Type(ui->leditplate, QStringLiteral("AB1"));
    dialog.SetSending(true);
    EXPECT_FALSE(ui->btnOk->isEnabled());
    EXPECT_FALSE(ui->btnNext->isEnabled());
    dialog.SetSending(false);
    // The buttons return without any new input, as the two fields still hold their texts.
    EXPECT_TRUE(ui->btnNext->isEnabled());
}
} // namespace
