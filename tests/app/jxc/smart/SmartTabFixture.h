#pragma once

#include "SmartFixture.h"

#include <QList>
#include <QSize>

#include <cstdint>
#include <memory>

// A tab of pages (Tab, made with its page id) shown at that size over the stored simulated NVR, whose
// channels' items in the default group the test finds in m_items.
template <class Tab> class SmartTabFixture : public SmartFixture
{
protected:
    SmartTabFixture(int pageId, QSize size) : m_pageId(pageId), m_size(size) {}

    void SetUp() override
    {
        SmartFixture::SetUp();
        m_device = AddDevsimNvr();
        ASSERT_TRUE(DefaultGroupItems(m_items));
        ASSERT_EQ(m_items.size(), kChannels);
        m_tab = std::make_unique<Tab>(m_pageId);
        m_tab->resize(m_size);
        m_tab->show();
    }
    void TearDown() override
    {
        m_tab.reset();
        SmartFixture::TearDown();
    }

    RefPtr<IVMSDataDEV> m_device;
    QList<uint32_t> m_items;
    std::unique_ptr<Tab> m_tab;

private:
    const int m_pageId;
    const QSize m_size;
};
