#pragma once

#include "Plimsa/CombineWidget.h"

#include <map>

class PageEventRealtime;
class PageEventSearch;

// The alarm centre that the control panel opens (filed under 107, 108 and 109): a navigation box with the
// real-time events (tab 0) and the event search (tab 1). Sub id 109 opens the search, any other the
// real-time events.
class PageEventCenter : public CombineWidget
{
    Q_OBJECT
public:
    enum Tab { TabRealtime = 0, TabSearch = 1 };
    static constexpr int kSearchPageId = 109;

    explicit PageEventCenter(int id, QWidget* parent = nullptr);
    ~PageEventCenter() override;

    int OnLoad() override;
    int GetSubID() const override { return m_subId; }
    void SetSubID(int subId) override { m_subId = subId; }
    PageEventRealtime* GetRealtimePage() const;
    PageEventSearch* GetSearchPage() const;
    ZODUD::PageBase* GetTab(int tab) const;

public slots:
    void OnUnload() override;

protected:
    void OnTbSelected(QWidget* client) override;
    void changeEvent(QEvent* event) override;

private:
    void AddTab(int tab, const char* icon, const char* itemKey, const char* tileKey, ZODUD::PageBase* page);

    int m_subId = -1;
    std::map<int, ZODUD::PageBase*> m_tabs;
};
