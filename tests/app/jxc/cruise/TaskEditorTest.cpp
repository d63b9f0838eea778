// The task editor by mouse on the embedded server: a group's channels double-clicked into the first window,
// moved up and down by the row icons; a save refused (blank name, a name taken, no channel once the windows
// the layout lacks are dropped, a write the server refuses) keeps the dialog open with the edits, only a
// save that went through closes it; the close question.
#include "cruise/editor/MonitorTaskDlg.h"
#include "cruise/editor/CruizeTaskPanel.h"
#include "ui_MonitorTaskDlg.h"

#include "../group/GroupFixture.h"
#include "app/jxc/shell/program/RowIcons.h"

#include "preview/tree/GroupChanWidget.h"
#include "group/JXCGroupTreeView.h"

#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/MessageBox.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QString Notice(const char* title, const char* text)
{
    return Tr(title) + QStringLiteral(": ") + Tr(text);
}

class TaskEditorTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        m_device = AddDevice(QStringLiteral("Gate"), 3, 0);
        m_group = AddGroupOfChannels(QStringLiteral("Yard"), m_device->GetID());
        ZODUD::MessageBox::SetAnswerer([this](QMessageBox::Icon, const QString&, const QString& text, int) {
            m_questions << text;
            return m_answer;
        });
    }
    void TearDown() override
    {
        m_editor.reset();
        ZODUD::MessageBox::SetAnswerer({});
        GroupFixture::TearDown();
    }
    void Open(int mode, IVMSDataCruiseTask* task)
    {
        m_editor = std::make_unique<MonitorTaskDlg>(mode, task, nullptr, m_server);
        m_editor->resize(1200, 800);
        m_editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_editor.get()));
        TakeNotices();
    }
    Ui::MonitorTaskDlg* Form() const { return m_editor->Form(); }
    // Double-clicks the group's row in the editor's group tree.
    void DoubleClickGroup()
    {
        JXCGroupTreeView* tree = m_editor->GetGroupTree()->GetTree();
        QModelIndex row;
        for (int i = 0; i < tree->model()->rowCount() && !row.isValid(); ++i) {
            const QModelIndex at = tree->model()->index(i, 0);
            if (at.data().toString().startsWith(QStringLiteral("Yard")))
                row = at;
        }
        ASSERT_TRUE(row.isValid());
        tree->scrollTo(row);
        const QPoint at = tree->visualRect(row).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The channel names of the table, in its order.
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < Form()->twGridInfo->rowCount(); ++row)
            rows << Form()->twGridInfo->item(row, MonitorTaskDlg::kColName)->text();
        return rows;
    }
    void TypeName(const QString& name)
    {
        Form()->edtTaskName->selectAll();
        QTest::keyClick(Form()->edtTaskName, Qt::Key_Delete);
        QTest::keyClicks(Form()->edtTaskName, name);
    }
    void Confirm() { QTest::mouseClick(Form()->btnConfirm, Qt::LeftButton); }
    void CloseByTitleBar()
    {
        auto* close = m_editor->findChild<QPushButton*>(QStringLiteral("btnClose"));
        ASSERT_TRUE(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
    }
    int StoredTasks() const
    {
        RefPtr<IVMSList> tasks(IVMSList::CreateObject());
        JXCGetCruiseTaskList(m_server, tasks.get());
        return tasks->GetCount();
    }
    RefPtr<IVMSDataCruiseTask> StoreTask(const QString& name, int window)
    {
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        task->SetName(name);
        task->SetLayoutID(4);
        RefPtr<IVMSDataCruiseChan> channel(IVMSDataCruiseChan::CreateObject());
        channel->SetID(1);
        channel->SetChnID(m_group->GetVideoItemByIndex(0)->GetID());
        channel->SetGroupID(m_group->GetID());
        channel->SetDevID(m_device->GetID());
        channel->SetName(QStringLiteral("Gate cam 1"));
        channel->SetGridNumber(window);
        channel->SetTimeInterval(10);
        task->InsertChannel(channel.get());
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, task.get()), 0);
        return task;
    }

    RefPtr<IVMSDataDEV> m_device;
    RefPtr<IVMSDataGRP> m_group;
    std::unique_ptr<MonitorTaskDlg> m_editor;
    QStringList m_questions;
    int m_answer = QMessageBox::Cancel;
};
} // namespace

TEST_F(TaskEditorTest, RowIconsMoveChannelsAndRefusedSavesKeepTheDialogOpen)
{
    StoreTask(QStringLiteral("Taken"), 0);
    Open(MonitorTaskDlg::kNew, nullptr);
    EXPECT_EQ(Form()->edtTaskName->text(), QStringLiteral("Task 1"));
    EXPECT_FALSE(Form()->edtTaskName->hasSelectedText()) << "the proposal stands unselected";
    EXPECT_EQ(Form()->edtTaskName->cursorPosition(), Form()->edtTaskName->text().size());

    // no channel yet: refused
    Confirm();
    EXPECT_EQ(TakeNotices(), QStringList{Notice("K2356_Fail", "K8323_PleaseSelectOneChannel")});
    EXPECT_TRUE(m_editor->isVisible());

    DoubleClickGroup();
    ASSERT_EQ(Rows(), (QStringList{"Gate cam 1", "Gate cam 2", "Gate cam 3"}));
    QTableWidget* table = Form()->twGridInfo;
    // the first row cannot go up, the last cannot go down; the others swap with their neighbour
    const struct
    {
        int row;
        int action;
        QStringList after;
    } moves[] = {
        {0, MonitorTaskDlg::kMoveUp, {"Gate cam 1", "Gate cam 2", "Gate cam 3"}},
        {2, MonitorTaskDlg::kMoveDown, {"Gate cam 1", "Gate cam 2", "Gate cam 3"}},
        {0, MonitorTaskDlg::kMoveDown, {"Gate cam 2", "Gate cam 1", "Gate cam 3"}},
        {2, MonitorTaskDlg::kMoveUp, {"Gate cam 2", "Gate cam 3", "Gate cam 1"}},
    };
    for (const auto& move : moves) {
        ASSERT_TRUE(ClickCellAction(table, move.row, MonitorTaskDlg::kColOperation, move.action));
        EXPECT_EQ(Rows(), move.after) << "row " << move.row << " action " << move.action;
    }

    // a blank name, then a name another task has: told, nothing written, the edits stay
    const struct
    {
        QString name;
        QString notice;
    } refusals[] = {
        {QStringLiteral("   "), Notice("K2356_Fail", "K0648_NameCanNotBeEmpty")},
        {QStringLiteral("Taken"), Notice("K2356_Fail", "K5318_CruiseTaskIsExisted")},
    };
    for (const auto& refusal : refusals) {
        TypeName(refusal.name);
        Confirm();
        EXPECT_EQ(TakeNotices(), QStringList{refusal.notice}) << refusal.name.toStdString();
        EXPECT_TRUE(m_editor->isVisible());
        EXPECT_FALSE(m_editor->IsConfirmed());
        EXPECT_EQ(StoredTasks(), 1);
        EXPECT_EQ(Rows().size(), 3);
    }

    // closing asks; Cancel keeps the dialog
    CloseByTitleBar();
    EXPECT_EQ(m_questions, QStringList{Tr("K10457_ExitNote")});
    EXPECT_TRUE(m_editor->isVisible());

    // a free name: written in the order the icons left, and the dialog closes
    TypeName(QStringLiteral("North"));
    Confirm();
    EXPECT_TRUE(m_editor->IsConfirmed());
    EXPECT_FALSE(m_editor->isVisible());
    EXPECT_EQ(m_editor->result(), QDialog::Accepted);
    EXPECT_EQ(StoredTasks(), 2);
}

TEST_F(TaskEditorTest, ATaskLeftWithoutChannelsOrRefusedByTheServerStaysInTheEditor)
{
    // the only channel lies in window 5 of a four-window layout: dropped, and the task refused as empty
    const RefPtr<IVMSDataCruiseTask> beyond = StoreTask(QStringLiteral("Beyond"), 5);
    Open(MonitorTaskDlg::kModify, beyond.get());
    Confirm();
    EXPECT_EQ(TakeNotices(), QStringList{Notice("K2356_Fail", "K8323_PleaseSelectOneChannel")});
    EXPECT_TRUE(m_editor->isVisible());
    RefPtr<IVMSDataCruiseTask> stored(IVMSDataCruiseTask::CreateObject());
    ASSERT_EQ(JXCGetCruiseTask(m_server, beyond->GetID(), stored.get()), 0);
    EXPECT_EQ(stored->GetChans()->GetCount(), 1) << "the stored task keeps its channel";
    m_editor.reset();

    // an unchanged task closes without a question
    const RefPtr<IVMSDataCruiseTask> kept = StoreTask(QStringLiteral("Kept"), 1);
    Open(MonitorTaskDlg::kModify, kept.get());
    CloseByTitleBar();
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_FALSE(m_editor->isVisible());
    m_editor.reset();

    // the task went from the server meanwhile: the write fails, the dialog and its edits stay
    Open(MonitorTaskDlg::kModify, kept.get());
    DoubleClickGroup();
    ASSERT_EQ(Rows().size(), 3);
    JXCDeleteDataByKey(m_server, VMS_CAT_CRUISE, VMS_OBJ_CRUISE_TASK, kept->GetID());
    RefPtr<IVMSDataCruiseTask> gone(IVMSDataCruiseTask::CreateObject());
    ASSERT_NE(JXCGetCruiseTask(m_server, kept->GetID(), gone.get()), 0);
    Confirm();
    EXPECT_EQ(TakeNotices(), QStringList{Notice("K2356_Fail", "K2356_Fail")});
    EXPECT_TRUE(m_editor->isVisible());
    EXPECT_FALSE(m_editor->IsConfirmed());
    EXPECT_EQ(Rows().size(), 3);
    // asked again on close, Ok closes; the Cancel button never asks
    m_answer = QMessageBox::Ok;
    CloseByTitleBar();
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_FALSE(m_editor->isVisible());
    m_editor.reset();
    Open(MonitorTaskDlg::kNew, nullptr);
    QTest::mouseClick(Form()->btnCancel, Qt::LeftButton);
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_FALSE(m_editor->isVisible());
}
