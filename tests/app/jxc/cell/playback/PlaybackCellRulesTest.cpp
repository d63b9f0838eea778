#include "cell/playback/PlaybackCellRules.h"
#include "cell/playback/PlaybackState.h"
#include "cell/video/CellResult.h"

#include "JXBase/CJXTime.h"
#include "Plimsa/VMSTranslator.h"

#include <gtest/gtest.h>

using namespace PlaybackCellRules;

TEST(PlaybackCellRules, TwoPressesMarkAClipAndAThirdStartsAnother)
{
    PlaybackState state;
    const CJXTime first(2024, 3, 5, 7, 0, 10);
    const CJXTime second(2024, 3, 5, 7, 2, 0);
    const CJXTime third(2024, 3, 5, 8, 0, 0);
    EXPECT_EQ(MarkClip(&state, first), ClipStep::Started);
    EXPECT_EQ(state.clipToggle, 1);
    EXPECT_EQ(state.clipStart, first);
    EXPECT_TRUE(state.clipEnd.IsEmpty());
    EXPECT_EQ(MarkClip(&state, second), ClipStep::Ended);
    EXPECT_EQ(state.clipToggle, 0);
    EXPECT_EQ(state.clipStart, first);
    EXPECT_EQ(state.clipEnd, second);
    EXPECT_EQ(MarkClip(&state, third), ClipStep::Started);
    EXPECT_EQ(state.clipStart, third);
}

TEST(PlaybackCellRules, FailureTexts)
{
    struct Case
    {
        int code;
        QString expected;
    };
    const QString name = QStringLiteral("Cam 3");
    const Case cases[] = {
        {0, QString()},
        {DEVICE_CHECK_OFFLINE,
         VMSTranslator::Text(QStringLiteral("K10536_DeviceOffline")).arg(QStringLiteral("cell"))},
        {3001, VMSTranslator::Text(QStringLiteral("K1006_OprNotSupport"))},
        {CELL_ERR_UNSUPPORTED, VMSTranslator::Text(QStringLiteral("K10534_NotSupportType")).arg(name)},
        {CELL_ERR_NOT_FOUND, VMSTranslator::Text(QStringLiteral("K10537_NoRecording")).arg(name)},
        {-27, VMSTranslator::Text(QStringLiteral("K10535_SearchFailed")).arg(name).arg(-27)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorText(c.code, name, QStringLiteral("cell")), c.expected) << c.code;
}
