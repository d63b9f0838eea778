#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/PageBase.h"

#include <memory>

class PageBroadcastCtrl;
class PageTwowayAudio;

namespace Ui {
class PageBroadcast;
}

// The audio page: two-way talk in its first tab, voice broadcast in its second. A talk started in the
// first tab ends a broadcast of the second.
class PageBroadcast : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    explicit PageBroadcast(int id, QWidget* parent = nullptr);
    ~PageBroadcast() override;

    PageTwowayAudio* TalkPage() const { return m_talk; }
    PageBroadcastCtrl* BroadcastPage() const { return m_broadcast; }

private:
    std::unique_ptr<Ui::PageBroadcast> m_ui;
    PageTwowayAudio* m_talk = nullptr;
    PageBroadcastCtrl* m_broadcast = nullptr;
};
