// The plate pages' own records: the library tree's links and positions, an import row's error text and its
// copy from rows of its kind only, a captured plate's clear, and a monitor task's enabled text.
#include "lpr/records/IVMSDataPLIB.h"
#include "lpr/records/PlateRecords.h"

#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

TEST(LprRecordsTest, TheLibraryTreeKnowsParentsAndPositions)
{
    RefPtr<IVMSDataPLIB> root(new IVMSDataPLIB());
    RefPtr<IVMSDataPLIB> device(new IVMSDataPLIB());
    RefPtr<IVMSDataPLIB> staff(new IVMSDataPLIB());
    RefPtr<IVMSDataPLIB> visitors(new IVMSDataPLIB());
    // Without a parent there is no list to have a place in, hence -1; a library id that was never
    // set reads -1 as well.
    EXPECT_EQ(root->GetPosition(), -1) << "a top node";
    EXPECT_EQ(staff->GetLibraryId(), -1);
    root->AddChild(device.get());
    device->AddChild(staff.get());
    device->AddChild(visitors.get());
    EXPECT_EQ(staff->GetParent(), device.get());
    EXPECT_EQ(visitors->GetPosition(), 1);
    // One past the last child gives null, so callers can probe an index without asking for the
    // count first.
    EXPECT_EQ(device->GetChild(2), nullptr);
    // One reference is the test's and one the parent's; the child's link back adds none to the
    // parent, or the two would keep each other alive.
    EXPECT_EQ(staff->GetRef(), 2) << "the parent holds its child";
    // Removing does three things together: it clears the child's link to its parent, moves
    // visitors up from 1 to 0 and drops the parent's reference.
    EXPECT_TRUE(device->RemoveChild(staff.get()));
    EXPECT_EQ(staff->GetParent(), nullptr);
    EXPECT_EQ(visitors->GetPosition(), 0);
    EXPECT_EQ(staff->GetRef(), 1);
    // The device lives on here because the root still holds it. Resetting the root then frees
    // both, and the device has to clear the link in visitors, which would otherwise point at freed
    // memory.
    device.reset();
    root.reset();
    EXPECT_EQ(visitors->GetParent(), nullptr) << "a child outliving its tree has no parent";
}

TEST(LprRecordsTest, ImportRowsTellTheirErrorAndCopyOnlyFromTheirKind)
{
    // Codes without a text of their own, here 0 and -12, are shown as the number. -13 and -2 share
    // one text.
    const struct
    {
        int code;
        const char* text;
    } texts[] = {{0, "0"},
                 {-12, "-12"},
                 {-14, "K9746_ANPR_exceedslimit"},
                 {-13, "K9745_ANPR_validityperiod"},
                 {-11, "K9613_ANPR_SpecialCharactersnote"},
                 {-10, "K9611_ANPR_alreadyexistnote"},
                 {-2, "K9745_ANPR_validityperiod"},
                 {-1, "K9612_ANPR_NoPlateNo.note"},
                 {kPlateCellsOverHeader, "K9747_ANPR_CellsOverHeader"}};
    RefPtr<IVMSDataIMP> row(new IVMSDataIMP());
    for (const auto& t : texts) {
        // The same row is used for each code, so the text must follow the current code and not one
        // kept from before.
        row->SetResultCode(t.code);
        EXPECT_EQ(row->GetErrorText(), QLatin1String(t.text)) << t.code;
    }

    row->SetPlateNumber(QStringLiteral("AB1"));
    row->SetOwner(QStringLiteral("Kim"));
    row->SetResultCode(-10);
    // The check code and the time limit are set away from their defaults, 0 and true, so the copy
    // would show it if they were taken over.
    row->SetCheckCode(-1);
    row->SetTimeLimit(false);
    RefPtr<IVMSDataIMP> copy(new IVMSDataIMP());
    copy->Copy(row.get());
    EXPECT_EQ(copy->GetPlateNumber(), QStringLiteral("AB1"));
    EXPECT_EQ(copy->GetOwner(), QStringLiteral("Kim"));
    EXPECT_EQ(copy->GetResultCode(), -10);
    EXPECT_EQ(copy->GetCheckCode(), 0) << "not the check code";
    EXPECT_TRUE(copy->GetTimeLimit()) << "not the time limit";

    RefPtr<IVMSDataVLM> plate(new IVMSDataVLM());
    plate->SetPlateNumber(QStringLiteral("ZZ9"));
    RefPtr<IVMSDataIMP> other(new IVMSDataIMP());
    // Both kinds have a plate number, but a source of another kind is left alone as a whole and
    // the target stays empty.
    other->Copy(plate.get());
    EXPECT_EQ(other->GetPlateNumber(), QString());
}

TEST(LprRecordsTest, ACapturedPlateClearsAndATaskReadsItsEnabledText)
{
    RefPtr<IVMSDataPTR> never(new IVMSDataPTR());
    // Clearing a record that never had pictures must work too.
    never->Clear();
    EXPECT_FALSE(never->HasPictures());
    EXPECT_EQ(never->GetPlateNumber(), QString());

    RefPtr<IVMSDataPTR> captured(new IVMSDataPTR());
    captured->SetPlateNumber(QStringLiteral("AB1"));
    captured->SetPictures("c2NlbmU=", "dmVoaWNsZQ==", "cGxhdGU=");
    // Index 2 is the third argument, and the text comes back just as it was set.
    EXPECT_EQ(captured->GetPicture(2), QByteArray("cGxhdGU="));
    captured->Clear();
    EXPECT_FALSE(captured->HasPictures());
    EXPECT_TRUE(captured->GetPicture(0).isEmpty());
    EXPECT_EQ(captured->GetPlateNumber(), QString());

    // "true" counts in any case and so does "1"; the other texts, the empty one included, mean
    // off.
    const struct
    {
        const char* text;
        bool enabled;
    } flags[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"", false}, {"0", false}, {"False", false}};
    for (const auto& f : flags)
        EXPECT_EQ(IVMSDataMTK::ReadEnabled(QString::fromLatin1(f.text)), f.enabled) << f.text;
    RefPtr<IVMSDataMTK> task(new IVMSDataMTK());
    task->SetLibraries(QStringLiteral("Allowlist,Blocklist"));
    EXPECT_EQ(task->GetLibraries(), (QStringList{QStringLiteral("Allowlist"), QStringLiteral("Blocklist")}));
    task->SetLibraries(QStringLiteral("Allowlist,,Blocklist"));
    // Empty parts are kept, so the names keep their positions: two commas in a row give three
    // entries.
    EXPECT_EQ(task->GetLibraries(),
              (QStringList{QStringLiteral("Allowlist"), QString(), QStringLiteral("Blocklist")}));
    // a task linking nothing names one empty library
    task->SetLibraries(QString());
    // The list then has size 1 and not 0, so a test for an empty list would not recognise such a
    // task.
    EXPECT_EQ(task->GetLibraries(), QStringList{QString()});
}
