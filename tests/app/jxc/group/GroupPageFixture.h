/*
 * Creates the group page anew for each test, gives it the server and shows it, then destroys it
 * before the base fixture tears down.
 */
#pragma once

#include "GroupFixture.h"

#include "group/PageGroupManager.h"

#include "Plimsa/GroupTreeView.h"

#include <memory>

// The group page shown on the fixture's server, its data loaded by Load.
class GroupPageFixture : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        m_page = std::make_unique<PageGroupManager>();
        m_page->SetServer(m_server);
        m_page->resize(1200, 800);
        m_page->show();
    }
    void TearDown() override
    {
        m_page.reset();
        GroupFixture::TearDown();
    }
    // Call before reading the tree, since SetUp does not wait for the page. A timeout fails the
    // test but returns only from Load, so the test body runs on.
    void Load()
    {
        Sync();
        ASSERT_TRUE(WaitFor([this] { return m_page->IsReady(); }));
    }
    GroupTreeView* Tree() const { return m_page->GetGroupTree(); }

    std::unique_ptr<PageGroupManager> m_page;
};
