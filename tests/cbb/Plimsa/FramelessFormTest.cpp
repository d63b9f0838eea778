#include "Plimsa/FramelessForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {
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

TEST(FramelessFormTest, ContentTakenByAnotherFormComesBackWhenSetAgain)
{
    ZODUD::FramelessForm pane;
    ZODUD::FramelessForm popOut;
    const int items = pane.layout()->count();
    auto* content = new QLabel(QStringLiteral("results"));
    pane.SetMainWidget(content, false);
    popOut.SetMainWidget(content, false);
    EXPECT_EQ(content->parentWidget(), &popOut);
    EXPECT_EQ(pane.layout()->indexOf(content), -1);

    pane.SetMainWidget(content, false);
    EXPECT_EQ(content->parentWidget(), &pane);
    EXPECT_EQ(pane.layout()->indexOf(content), 1);
    EXPECT_EQ(pane.layout()->count(), items);
    EXPECT_FALSE(content->isHidden());
    // and out again
    popOut.SetMainWidget(content, false);
    EXPECT_EQ(content->parentWidget(), &popOut);
    EXPECT_EQ(popOut.layout()->indexOf(content), 1);
}
