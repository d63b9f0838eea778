#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

TEST(IVMSList, HoldsOneReferencePerElementAndReleasesOnRemoval)
{
    RefPtr<IVMSList> inner(IVMSList::CreateObject());
    RefPtr<IVMSList> outer(IVMSList::CreateObject());
    inner->SetID(7);
    ASSERT_TRUE(outer->Add(inner.get()));
    EXPECT_EQ(inner->GetRef(), 2);
    EXPECT_FALSE(outer->Add(inner.get(), true)) << "unique add must skip a listed id";
    EXPECT_EQ(outer->GetCount(), 1);

    RefPtr<IVMSData> found(outer->GetData(7));
    ASSERT_TRUE(found);
    EXPECT_EQ(inner->GetRef(), 3);
    found.reset();

    EXPECT_TRUE(outer->Del(7));
    EXPECT_EQ(inner->GetRef(), 1);
    EXPECT_FALSE(outer->Del(7));
}

TEST(IVMSList, RefusesMalformedJson)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    EXPECT_LT(list->LoadJsonString("{\"list\": ["), 0);
    EXPECT_LT(list->LoadJsonString("{\"list\": [{\"type\": 99999}]}"), 0);
    EXPECT_EQ(list->LoadJsonString("{\"list\": []}"), 0);
}
