/*
 * Checks the two option dialogs without an engine or a fixture: what they show when new, and what
 * their getters and combo boxes answer for given values.
 */
#include "playback/classic/panel/EventOption.h"
#include "playback/classic/smart/smartplaybacksetting.h"

#include "ui_EventOption.h"
#include "ui_smartplaybacksetting.h"

#include <gtest/gtest.h>

TEST(ClassicFormsTest, SmartPlaybackSettingsDefaultsAndValues)
{
    smartplaybacksetting dialog;
    EXPECT_EQ(dialog.GetNonFocusSpeed(), 8);
    EXPECT_EQ(dialog.GetFocusSpeed(), 8);
    EXPECT_EQ(dialog.GetPrePlayAdvance(), 5);
    EXPECT_EQ(dialog.GetPrePlayDelay(), 5);
    EXPECT_FALSE(dialog.IsSkipNonFocus());
    // The order is skip, non-focus speed, focus speed, advance, delay; the numbers all differ, so
    // a swapped pair would show.
    dialog.SetValues(true, 2, 1, 30, 600);
    EXPECT_TRUE(dialog.IsSkipNonFocus());
    EXPECT_EQ(dialog.GetNonFocusSpeed(), 2);
    EXPECT_EQ(dialog.GetFocusSpeed(), 1);
    EXPECT_EQ(dialog.GetPrePlayAdvance(), 30);
    EXPECT_EQ(dialog.GetPrePlayDelay(), 600);
    // a speed the list does not hold leaves no item chosen
    dialog.SetValues(false, 3, 4, 0, 0);
    EXPECT_EQ(dialog.Form()->comboBoxNoFocus->currentIndex(), -1);
    // With no item chosen the getter answers 0, not the 2 set before.
    EXPECT_EQ(dialog.GetNonFocusSpeed(), 0);
    EXPECT_EQ(dialog.GetFocusSpeed(), 4);
}

TEST(ClassicFormsTest, EventOptionStartsDisabledWithItsEntries)
{
    EventOption option;
    Ui::EventOption* form = option.Form();
    EXPECT_FALSE(form->m_ComboxPlayStyle->isEnabled());
    EXPECT_FALSE(form->m_ComboxPlayEvent->isEnabled());
    EXPECT_EQ(form->m_ComboxPlayStyle->count(), 4);
    EXPECT_EQ(form->m_ComboxPlayEvent->count(), 12);
    // The last of the twelve entries carries 13, so an event's value must be read from the item
    // data and not worked out from its row.
    EXPECT_EQ(form->m_ComboxPlayEvent->itemData(11, EventOption::kValueRole).toInt(), 13);
    EXPECT_EQ(form->m_ComboxPlayStyle->currentIndex(), 0);
    EXPECT_EQ(EventOption::EventTypeText(9), QStringLiteral("K4747_Unknown"));
}
