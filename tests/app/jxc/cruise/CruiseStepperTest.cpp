// The tour's settings file and the cruise drag message's round trip.
#include "base/tour/CruiseManager.h"
#include "cruise/drag/CruiseDragDropMSg.h"

#include "support/TempDataDir.h"

#include "JXBase/RefPtr.h"

#include <QFile>

#include <gtest/gtest.h>

// Takes two kinds of cruise state out of memory and back: flags parsed from an ini file, and a
// drag message turned into JSON and loaded into a fresh object. Each test pairs a filled case with
// one that must fall back, so the defaults are pinned as firmly as the values.
TEST(CruiseStepperTest, SettingsComeFromCustomIniAndDefaultToFalse)
{
    TempDataDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.ini"));
    // Read before the file exists: a missing file has to give false flags.
    const CruiseManager::Settings absent = CruiseManager::ReadSettings(path);
    EXPECT_FALSE(absent.ignoreFailedChannel);
    EXPECT_FALSE(absent.showLogo);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two spellings of truth, "true" and "1", must both read as true.
    file.write("[cruise]\nignoreFailedChannel=true\ncruiseShowLogo=1\n");
    // Closing flushes QFile's buffer, so the read below sees the text.
    file.close();
    const CruiseManager::Settings set = CruiseManager::ReadSettings(path);
    EXPECT_TRUE(set.ignoreFailedChannel);
    EXPECT_TRUE(set.showLogo);
}

TEST(CruiseStepperTest, TheCruiseDragMessageCarriesItsIds)
{
    RefPtr<CruiseDragDropMSg> written(new CruiseDragDropMSg());
    written->SetSourceType(CruiseDragDropMSg::kPlan);
    written->SetIDs({7});
    written->SetScheduleID(7);
    written->SetTaskID(3);
    const QByteArray json = written->ToJsonString();
    EXPECT_TRUE(json.contains("\"scheduleid\"")) << json.toStdString();
    RefPtr<CruiseDragDropMSg> read(new CruiseDragDropMSg());
    ASSERT_EQ(read->LoadJsonString(json), 0);
    EXPECT_EQ(read->GetSourceType(), CruiseDragDropMSg::kPlan);
    EXPECT_EQ(read->GetScheduleID(), 7);
    EXPECT_EQ(read->GetTaskID(), 3);
    EXPECT_EQ(read->GetIDs(), QList<uint32_t>{7});
    // any other source type reads as none
    RefPtr<CruiseDragDropMSg> other(new CruiseDragDropMSg());
    other->SetSourceType(5);
    RefPtr<CruiseDragDropMSg> back(new CruiseDragDropMSg());
    // The load still returns 0: an unknown source type becomes -1 without failing the message.
    ASSERT_EQ(back->LoadJsonString(other->ToJsonString()), 0);
    EXPECT_EQ(back->GetSourceType(), -1);
}
