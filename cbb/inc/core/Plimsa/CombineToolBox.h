#pragma once

#include <QList>
#include <QWidget>

class QStackedWidget;

namespace ZODUD {
class CommonInfoTile;
class ToolBox;
class ToolBoxWidget;
} // namespace ZODUD

// Navigation box of a combined page: tabs on the left (each bound to a client widget or holding sub-items)
// and the selected client on the right. A header or sub-item click goes through the tab's menu tile entry
// when the page made one (so the page hears clicked(tab, sub)), else straight to SetCurrentTab.
class CombineToolBox : public QWidget
{
    Q_OBJECT
public:
    explicit CombineToolBox(QWidget* parent = nullptr);

    // Appends a tab with the icon (file path) and title.
    ZODUD::ToolBoxWidget* AddItem(const QString& iconPath, const QString& title);
    ZODUD::CommonInfoTile* GetIconBtn(int tab) const { return m_tiles.value(tab); }
    ZODUD::ToolBox* GetToolBox() const { return m_toolBox; }
    QWidget* GetCurrentClient() const;
    // The parent for clients until they are first shown: one moved in from elsewhere on its first showing
    // re-styles every widget it holds.
    QWidget* GetClientHost() const;
    int GetCurrentTab() const { return m_tab; }
    int GetCurrentSub() const { return m_sub; }

public slots:
    // Shows the tab's client (sub -1: the tab's bound client, else its first sub-item) or the sub-item's.
    void SetCurrentTab(int tab, int sub);
    void SetEnable(int tab, int sub, bool enabled);

signals:
    void SignalTabSelected(QWidget* client);

private:
    void OnHeaderClicked(int tab);
    void OnItemClicked(int tab, int sub);
    ZODUD::ToolBoxWidget* Tab(int tab) const;

    ZODUD::ToolBox* m_toolBox;
    QStackedWidget* m_stack;
    QList<ZODUD::CommonInfoTile*> m_tiles;
    int m_tab = -1;
    int m_sub = -1;
};
