// The download service on its own: names, repeats, refusals, and a clip chosen in the record clip dialog
// downloaded as one file of its length.
#include "DownloadFixture.h"

#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"
#include "download/RecordClipInfo.h"
#include "ui_RecordClipDialog.h"

#include "support/MediaProbe.h"
#include "support/WidgetClicks.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/DAVIrovude.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QPushButton>
#include <QTimer>

using namespace WidgetClicks;

namespace {
class DownloadServiceTest : public DownloadFixture
{
protected:
    DownloadRecManager* Service() const { return DownloadRecManager::GetInstance(); }
    int Id() const { return static_cast<int>(device->GetID()); }
    // Polls the named task until its download completes or fails; its last progress code.
    int WaitComplete(const QByteArray& name, int* percent)
    {
        // Both live outside the lambda so that the values of the last poll are still there for the
        // return below.
        int result = 0;
        int flags = 0;
        WaitFor(
            [&] {
                unsigned bitrate = 0;
                uint64_t done = 0, total = 0, left = 0;
                result = Service()->GetProgress(0, 0, &flags, percent, &bitrate, &done, &total, &left,
                                                name.constData());
                // Bit 0x20 of the flags marks a completed download. A negative result ends the
                // wait as well, so a failure does not use up the two minutes.
                return result < 0 || (flags & 0x20) != 0;
            },
            120000);
        // Completion counts before any error code: 0 means done, a negative result is handed on,
        // and -1 also stands for a wait that ran out.
        return (flags & 0x20) ? 0 : (result < 0 ? result : -1);
    }
};
} // namespace

TEST_F(DownloadServiceTest, TasksAreNamedByTheRuleAndRepeatsNumbered)
{
    // The name rule uses the GUID with its colons turned into dashes, so the device needs a known
    // one before the first task is added.
    device->SetGUID(QStringLiteral("1a:2b:3c"));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    // A null list and an empty one are refused alike, and neither leaves an entry behind.
    EXPECT_EQ(Service()->AddTask(nullptr, Id(), 1, 3, 0), -1);
    CJXFileDescList empty(1);
    EXPECT_EQ(Service()->AddTask(&empty, Id(), 1, 3, 0), -1);
    EXPECT_EQ(Service()->GetTaskList(), nullptr) << "nothing queued";

    const auto span = Span(2, 20);
    ASSERT_TRUE(span);
    // The fourth argument is the format: 3 gives .mp4, 2 .avi and 1 .dav. The last one marks a
    // clip. The same recording is queued five times to compare how the two kinds are numbered.
    ASSERT_EQ(Service()->AddTask(span.get(), Id(), 2, 3, 0), 0);
    ASSERT_EQ(Service()->AddTask(span.get(), Id(), 2, 3, 0), 0);
    ASSERT_EQ(Service()->AddTask(span.get(), Id(), 2, 2, 0), 0);
    ASSERT_EQ(Service()->AddTask(span.get(), Id(), 2, 1, 1), 0);
    ASSERT_EQ(Service()->AddTask(span.get(), Id(), 2, 1, 1), 0);
    // A reference to the service's own list, so the tasks added and removed further down show up
    // in it.
    const DownloadRecManager::TaskList& list = *Service()->GetTaskList();
    // The expected stem is built from the span itself, because the recording's start time is not
    // fixed. Channel and stream are raised by one, as the name rule does.
    const CJXTime start = span->GetHead()->GetTimeS();
    const QString stem = QStringLiteral("1a-2b-3c-%1-%2-%3-20S")
                             .arg(span->GetHead()->GetChannelNum() + 1)
                             .arg(span->GetHead()->GetStreamType() + 1)
                             .arg(start.ToQDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    EXPECT_EQ(QString::fromUtf8(list.at(0)->saveName), stem + QStringLiteral(".mp4"));
    EXPECT_EQ(QString::fromUtf8(list.at(1)->saveName), stem + QStringLiteral("(1).mp4"));
    // Numbering of ordinary tasks goes on across formats: this is the third request for the span,
    // so it becomes "(2)" although no other .avi exists. The clip below starts with its plain name
    // instead.
    EXPECT_EQ(QString::fromUtf8(list.at(2)->saveName), stem + QStringLiteral("(2).avi"));
    EXPECT_EQ(QString::fromUtf8(list.at(3)->saveName), stem + QStringLiteral(".dav"))
        << "a clip keeps its name";
    EXPECT_EQ(QString::fromUtf8(list.at(4)->saveName), stem + QStringLiteral("(1).dav"))
        << "the same clip again must not share the first one's key";
    // The file description inside the task has to carry the numbered name too, not just the task.
    EXPECT_EQ(QString::fromUtf8(list.at(4)->fileList->GetHead()->GetSaveFileName().c_str()),
              stem + QStringLiteral("(1).dav"));
    for (const DownloadRecManager::TaskRecord* task : list)
        EXPECT_EQ(task->state, TaskAdded);
    EXPECT_EQ(Service()->GetTaskFormat(0, 0, list.at(2)->saveName.constData()), 2);

    // a repeat after the first one was deleted takes the next free number, not "(1)" again
    const auto other = Span(3, 10);
    ASSERT_TRUE(other);
    ASSERT_EQ(Service()->AddTask(other.get(), Id(), 3, 3, 0), 0);
    const QByteArray first = list.last()->saveName;
    ASSERT_EQ(Service()->AddTask(other.get(), Id(), 3, 3, 0), 0);
    // After this removal one task named "(1)" is left. A number taken from the count of remaining
    // tasks would be 1 again and would collide with it, so the next free one, 2, is expected.
    ASSERT_EQ(Service()->RemoveTask(0, 0, first.constData()), 0);
    ASSERT_EQ(Service()->AddTask(other.get(), Id(), 3, 3, 0), 0);
    // Cutting four characters removes ".mp4", so the number can be put in front of the extension.
    EXPECT_EQ(list.last()->saveName, first.left(first.size() - 4) + "(2).mp4");
    // A set drops duplicates. Equal sizes therefore prove that every save name is unique, which
    // matters because tasks are looked up by it.
    QSet<QByteArray> names;
    for (const DownloadRecManager::TaskRecord* task : list)
        names.insert(task->saveName);
    EXPECT_EQ(names.size(), list.size());
}

TEST_F(DownloadServiceTest, RefusalsChangeNothingAndAFullDiskIsRefused)
{
    const auto span = Span(1, 10);
    ASSERT_TRUE(span);
    const QByteArray target = Locator(QStringLiteral("mp4")).toUtf8();
    EXPECT_EQ(Service()->StartDown(Id(), 1, target.constData(), "", ""), -1) << "no list yet";
    ASSERT_EQ(Service()->AddTask(span.get(), Id(), 1, 3, 0), 0);
    DownloadRecManager::TaskRecord* task = Service()->GetTaskList()->first();
    // A missing target and an unknown name are both refused before the task is touched, so its
    // state must still be TaskAdded.
    EXPECT_EQ(Service()->StartDown(Id(), 1, nullptr, "", ""), -1);
    EXPECT_EQ(Service()->StartDown(Id(), 1, target.constData(), "", "no such name"), -1);
    EXPECT_EQ(task->state, TaskAdded);
    // Stopping a task that was never started has its own code, ErrNoHandle, and does not turn it
    // into a stopped one.
    EXPECT_EQ(Service()->StopDown(0, 0, task->saveName.constData(), TaskStopped),
              DownloadRecManager::ErrNoHandle);
    EXPECT_EQ(task->state, TaskAdded);
    EXPECT_EQ(Service()->RemoveTask(0, 0, "no such name"), -1);

    // An empty name means the next task that waits. Once this one has started, the same call finds
    // none and returns -1.
    ASSERT_EQ(Service()->StartDown(Id(), 1, target.constData(), "", ""), 0);
    EXPECT_EQ(task->state, TaskAddedStarted);
    EXPECT_FALSE(Service()->IsDownloading()) << "a page's start is not counted before it is listed";
    EXPECT_EQ(Service()->StartDown(Id(), 1, target.constData(), "", ""), -1) << "no task waits any more";
    EXPECT_EQ(Service()->StopDown(0, 0, task->saveName.constData(), TaskStopped), 0);
    EXPECT_EQ(task->state, TaskStopped);

    // files that cannot fit the folder: refused before anything is written
    auto huge = Span(1, 10, 1);
    ASSERT_TRUE(huge);
    // 2 to the power of 60 bytes is more than the folder can hold. The cast comes first because
    // shifting a plain int that far is undefined.
    huge->GetHead()->SetLength(uint64_t(1) << 60);
    ASSERT_EQ(Service()->AddTask(huge.get(), Id(), 1, 3, 1), 0);
    DownloadRecManager::TaskRecord* big = Service()->GetTaskList()->last();
    EXPECT_EQ(Service()->StartDown(Id(), 1, target.constData(), "", big->saveName.constData()),
              DownloadRecManager::ErrNoSpace);
    EXPECT_EQ(big->state, TaskStartFailed);
    // A task whose start failed still counts as downloading until it is removed; the check after
    // RemoveTask shows the change.
    EXPECT_TRUE(Service()->IsDownloading());
    EXPECT_EQ(Service()->RemoveTask(0, 0, big->saveName.constData()), 0);
    EXPECT_FALSE(Service()->IsDownloading());
    // Neither the stopped download nor the refused one may leave an entry in the folder.
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
}

TEST_F(DownloadServiceTest, AClipCutInTheDialogBecomesOneFileOfTenSeconds)
{
    const auto span = Span(3, 10);
    ASSERT_TRUE(span);
    RecordClipInfo clip;
    clip.SetClipStart(span->GetHead()->GetTimeS());
    clip.SetClipEnd(span->GetHead()->GetTimeE());
    int format = 0;
    {
        RecordClipDialog dialog(nullptr, RecordClipDialog::ModeCut);
        dialog.SetTimeRange(&clip);
        dialog.InitClipInfo();
        EXPECT_EQ(dialog.GetFileFormat(), 3) << "mp4 first";
        int answer = -1;
        // exec() blocks until the dialog closes, so the checks and clicks run from a timer inside
        // its event loop. The captured locals stay valid because exec() returns only after the
        // click below.
        QTimer::singleShot(300, [&] {
            EXPECT_TRUE(dialog.GetForm()->timeEdit_start->isVisible());
            EXPECT_EQ(dialog.GetForm()->timeEdit_start->text(),
                      clip.GetClipStart().ToQDateTime().toString(QStringLiteral("hh:mm:ss")));
            EXPECT_FALSE(dialog.GetForm()->label_savePath->isVisible());
            EXPECT_TRUE(ClickComboEntry(dialog.GetForm()->comboBox_format, QStringLiteral("dav")));
            // This click ends the dialog. Without it exec() would not return.
            ClickCenter(dialog.GetButton(1));
        });
        answer = dialog.exec(ZODUD::ShowModalWindow);
        EXPECT_EQ(answer, 1);
        format = dialog.GetFileFormat();
    }
    // The dialog opened with 3, mp4. Getting 1 here proves that the choice of "dav" in the box
    // reached the dialog.
    ASSERT_EQ(format, 1);
    ASSERT_EQ(Service()->AddTask(span.get(), Id(), 3, format, 1), 0);
    const QByteArray name = Service()->GetTaskList()->first()->saveName;
    EXPECT_TRUE(name.endsWith("-10S.dav")) << name.constData();
    const QByteArray target = Locator(QStringLiteral("dav")).toUtf8();
    ASSERT_EQ(Service()->StartDown(Id(), 3, target.constData(), "", name.constData()), 0);
    int percent = 0;
    ASSERT_EQ(WaitComplete(name, &percent), 0);
    EXPECT_EQ(percent, 100);
    const QString file = Folder() + QLatin1Char('/') + QString::fromUtf8(name);
    // Stopping a download that has completed succeeds and keeps its file, unlike a stop half way.
    ASSERT_EQ(Service()->StopDown(0, 0, name.constData(), TaskStopped), 0);
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // The cut need not fall exactly on a second, so one second of difference is allowed.
    EXPECT_NEAR(ProbeSeconds(file), 10.0, 1.0);
}

TEST_F(DownloadServiceTest, WhatAKilledDownloadLeftGoesAtTheNextStartOfTheService)
{
    // A download of this run makes its folder known to the service.
    const auto span = Span(1, 10);
    ASSERT_TRUE(span);
    const QByteArray target = Locator(QStringLiteral("mp4")).toUtf8();
    ASSERT_EQ(Service()->AddTask(span.get(), Id(), 1, 3, 0), 0);
    ASSERT_EQ(Service()->StartDown(Id(), 1, target.constData(), "", ""), 0);
    Service()->StopDown(0, 0, Service()->GetTaskList()->first()->saveName.constData(), TaskStopped);
    // The service records absolute paths, so the folder has to be made absolute before it can be
    // found in the stored list.
    const QString folder = QFileInfo(Folder()).absoluteFilePath();
    const QString settingsFile = DAVIrovude::GetDataFolder() + QStringLiteral("/settings.ini");
    // The stored folder list has to be written before the service is released, because the
    // settings file is what outlives the instance.
    ASSERT_TRUE(WaitFor([&] {
        return QSettings(settingsFile, QSettings::IniFormat)
            .value(QStringLiteral("Download/PartFolders"))
            .toStringList()
            .contains(folder);
    }));
    // Ends the present instance, so that the next call of Service() builds a new one and goes
    // through its start again.
    DownloadRecManager::ReleaseInstance();

    // The program was killed: the half-written file stays, hidden, beside files that are not downloads'.
    const QString part = folder + QStringLiteral("/.Gate-1.mp4.0123456789abcdef0123456789abcdef.part");
    // Near misses of the leftover pattern: one has no download name and id, one is an ordinary
    // visible file, and one has an id of 4 characters instead of 32. None of them may be deleted.
    const QStringList others = {folder + QStringLiteral("/.notes.part"),
                                folder + QStringLiteral("/Gate-1.mp4"),
                                folder + QStringLiteral("/.Gate-1.mp4.0123.part")};
    // All four files get the same content and age, so only the name can decide which one is
    // removed.
    const QStringList written = QStringList(others) << part;
    for (const QString& path : written) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
        // written out first: the write at close would give the file the time of now
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    // Called for its effect alone: building the instance sets off the cleaning.
    Service();
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(part); }));
    // Looked at only after the leftover is gone, so the cleaning has already passed through the
    // folder.
    for (const QString& path : others)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}
