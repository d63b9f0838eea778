/*
 * Checks two rules of the playback cell without a window or a device. MarkClip is pressed three
 * times on one PlaybackState, whose toggle, start and end carry the clip from one press to the
 * next. ErrorText is run over a table of result codes once an English translator is installed, so
 * the expected texts can be written out literally.
 */
#include "cell/playback/PlaybackCellRules.h"
#include "cell/playback/PlaybackState.h"
#include "cell/video/CellResult.h"

#include "JXBase/CJXTime.h"
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>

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
    // The toggle is back at 0 while the old end is still filled, so a filled end must not keep the
    // next press from starting a clip.
    EXPECT_EQ(MarkClip(&state, third), ClipStep::Started);
    EXPECT_EQ(state.clipStart, third);
}

// The operator's texts, written out: the name goes into the first place, the code after it.
TEST(PlaybackCellRules, FailureTexts)
{
    // The initialiser runs once per process and the translator stays installed for tests that run
    // later; the application object is its parent and so owns it.
    static VMSTranslator* english = [] {
        auto* translator = new VMSTranslator(QCoreApplication::instance());
        translator->LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(translator);
        return translator;
    }();
    Q_UNUSED(english);
    struct Case
    {
        int code;
        const char* expected;
    };
    const QString name = QStringLiteral("Cam 3");
    // Zero gives an empty text, the offline text begins with the third argument instead of the
    // name, and the codes -27 and 5 fall to the general text that shows the number.
    const Case cases[] = {
        {0, ""},
        {DEVICE_CHECK_OFFLINE, "cell: the device is offline"},
        {3001, "This operation is not supported."},
        {CELL_ERR_UNSUPPORTED, "Cam 3: this record type cannot be searched here"},
        {CELL_ERR_NOT_FOUND, "Cam 3: no recording found"},
        {-27, "Cam 3: the search failed (-27)"},
        {5, "Cam 3: the search failed (5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorText(c.code, name, QStringLiteral("cell")), QString::fromUtf8(c.expected)) << c.code;
}
