#pragma once

#include "base/OutsidePicture.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

// Where pictures from outside are decoded while it lives: each decode is counted as on the GUI thread or
// off it.
class DecodeWatch
{
public:
    DecodeWatch()
    {
        OutsidePicture::SetDecodeWatch([this] {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++m_onGui;
            else
                ++m_offGui;
        });
    }
    ~DecodeWatch() { OutsidePicture::SetDecodeWatch(nullptr); }
    DecodeWatch(const DecodeWatch&) = delete;
    DecodeWatch& operator=(const DecodeWatch&) = delete;

    int OnGui() const { return m_onGui; }
    int OffGui() const { return m_offGui; }

private:
    std::atomic<int> m_onGui{0};
    std::atomic<int> m_offGui{0};
};
