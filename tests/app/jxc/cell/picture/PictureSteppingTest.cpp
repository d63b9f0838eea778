/*
 * Checks the stepping functions that treat several picture lists as one sequence, without a panel
 * or a device. The lists are built in memory with addresses made of list and place, so an expected
 * result can be read off its text. First, Next, Prev and Pick return 0 and fill a Choice with the
 * list index and the picture, or return a code such as kNone.
 */
#include "cell/picture/PictureStepping.h"

#include "JXFSBase/CJXFileDescList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace PictureStepping;

namespace {
// Lists of pictures named by their list and place: "1.0", "1.1" ...; sizes give the lists' lengths.
struct Lists
{
    // Sizes {2, 0, 2} give "0.0", "0.1", an empty list 1, then "2.0" and "2.1".
    explicit Lists(const std::vector<int>& sizes)
    {
        for (size_t i = 0; i < sizes.size(); ++i) {
            owned.push_back(std::make_unique<CJXFileDescList>(1));
            for (int j = 0; j < sizes[i]; ++j) {
                auto* picture = new CJXFileDesc();
                picture->SetUri(QStringLiteral("%1.%2").arg(i).arg(j));
                owned.back()->Add(picture);
            }
            lists.append(owned.back().get());
        }
    }
    // Keeps the lists alive for the raw pointers in lists, which stand in the same order; growing
    // the vector moves the owners, not the lists.
    std::vector<std::unique_ptr<CJXFileDescList>> owned;
    QVector<CJXFileDescList*> lists;
};

QString Uri(const Choice& choice)
{
    return choice.picture ? QString::fromUtf8(choice.picture->GetUri().c_str()) : QString();
}
} // namespace

TEST(PictureStepping, StepsOverEmptyListsWithoutWrappingAround)
{
    Lists data({2, 0, 2});
    Choice choice;
    ASSERT_EQ(First(data.lists, &choice), 0);
    EXPECT_EQ(Uri(choice), QStringLiteral("0.0"));
    ASSERT_EQ(Next(data.lists, QStringLiteral("0.1"), &choice), 0);
    EXPECT_EQ(Uri(choice), QStringLiteral("2.0")) << "the empty list 1 is skipped";
    EXPECT_EQ(choice.list, 2);
    EXPECT_EQ(Next(data.lists, QStringLiteral("2.1"), &choice), kNone) << "no wrap";
    ASSERT_EQ(Prev(data.lists, QStringLiteral("2.0"), &choice), 0);
    EXPECT_EQ(Uri(choice), QStringLiteral("0.1")) << "the tail of the list before";
    EXPECT_EQ(Prev(data.lists, QStringLiteral("0.0"), &choice), kNone);
    EXPECT_EQ(Next(data.lists, QString(), &choice), kNone) << "no current picture";
    EXPECT_EQ(Next(data.lists, QStringLiteral("9.9"), &choice), kNone);
}

TEST(PictureStepping, PickFindsByAddressInTheNamedListOnly)
{
    Lists data({2, 1});
    Choice choice;
    ASSERT_EQ(Pick(data.lists, 1, QStringLiteral("1.0"), &choice), 0);
    EXPECT_EQ(choice.list, 1);
    EXPECT_EQ(Pick(data.lists, 0, QStringLiteral("1.0"), &choice), kNone);
    EXPECT_EQ(Pick(data.lists, 2, QStringLiteral("1.0"), &choice), kBadIndex);
    // No lists at all gives kNone, the same answer as no picture to step to, and not kBadIndex.
    Lists empty({});
    EXPECT_EQ(First(empty.lists, &choice), kNone);
}
