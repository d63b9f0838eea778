/*
 * Checks who owns a form's content widget when SetMainWidget replaces it or another form takes it.
 * The flag decides the fate of the old content: true deletes it, false hands it back to the
 * caller. Deletion is deferred, so the tests flush pending deletes before they look at guards,
 * parents and layout entries.
 */
#include "Plimsa/FramelessForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {
// No event loop runs in these tests, so widgets given to deleteLater would otherwise stay alive
// and their guards would not clear.
void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(FramelessFormTest, ReplacedContentIsDeletedOrHandedBackAndTheFormsOwnAlwaysGoes)
{
    ZODUD::FramelessForm form;
    const QPointer<QWidget> initial = form.GetMainWidget();
    ASSERT_FALSE(initial.isNull());
    const int items = form.layout()->count();

    // Kept by the caller, but the form's own empty content has no other owner.
    auto* first = new QLabel(QStringLiteral("first"));
    form.SetMainWidget(first, false);
    RunDeferredDeletes();
    EXPECT_TRUE(initial.isNull());
    EXPECT_EQ(form.GetMainWidget(), first);
    EXPECT_EQ(first->parentWidget(), &form);

    // Handed back without a parent.
    auto* second = new QLabel(QStringLiteral("second"));
    form.SetMainWidget(second, false);
    // The form has let go of first, so the test must own it from here; otherwise nothing would
    // delete it.
    const std::unique_ptr<QLabel> handedBack(first);
    RunDeferredDeletes();
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_TRUE(first->isHidden());

    // Deleted.
    const QPointer<QWidget> secondGuard = second;
    auto* third = new QLabel(QStringLiteral("third"));
    form.SetMainWidget(third, true);
    RunDeferredDeletes();
    EXPECT_TRUE(secondGuard.isNull());
    EXPECT_EQ(form.GetMainWidget(), third);

    // The frame still holds one item for the content, the current one.
    EXPECT_EQ(form.layout()->count(), items);
    EXPECT_GE(form.layout()->indexOf(third), 0);
    EXPECT_EQ(form.layout()->indexOf(first), -1);
}

TEST(FramelessFormTest, ContentMovedToAnotherFormComesBackWhenSetAgain)
{
    ZODUD::FramelessForm dock;
    ZODUD::FramelessForm pop;
    const int items = dock.layout()->count();
    auto* results = new QLabel(QStringLiteral("results"));
    dock.SetMainWidget(results, true);
    // taken by the other form, handed over as it was
    pop.SetMainWidget(results, false);
    RunDeferredDeletes();
    ASSERT_EQ(results->parentWidget(), &pop);
    EXPECT_EQ(dock.layout()->indexOf(results), -1);
    // Dock is given the same pointer it held before, which must not pass for unchanged content:
    // the widget has to be parented, laid out and shown again. The second round repeats the move
    // from the state the first one left.
    for (int round = 0; round < 2; ++round) {
        dock.SetMainWidget(results, false);
        RunDeferredDeletes();
        ASSERT_EQ(results->parentWidget(), &dock) << round;
        EXPECT_GE(dock.layout()->indexOf(results), 0) << round;
        EXPECT_EQ(pop.layout()->indexOf(results), -1) << round;
        EXPECT_EQ(dock.layout()->count(), items) << round;
        EXPECT_FALSE(results->isHidden()) << round;
        pop.SetMainWidget(results, false);
        RunDeferredDeletes();
        ASSERT_EQ(results->parentWidget(), &pop) << round;
        EXPECT_GE(pop.layout()->indexOf(results), 0) << round;
        EXPECT_EQ(dock.layout()->indexOf(results), -1) << round;
    }
    // the form it left no longer touches it when it gets new content
    const QPointer<QLabel> guard = results;
    // The flag asks for the old content to be deleted, but results now belongs to pop and has to
    // survive.
    dock.SetMainWidget(new QLabel(QStringLiteral("other")), true);
    RunDeferredDeletes();
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(results->parentWidget(), &pop);
    EXPECT_FALSE(results->isHidden());
}
