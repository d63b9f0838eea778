#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace ZODUD {
class MenuButton;

// Menu tile of one navigation tab: a heading entry and sub-entries, used when the navigation box is narrow
// and when a tab header is clicked (the heading entry is clicked on its behalf).
class CommonInfoTile : public QWidget
{
    Q_OBJECT
public:
    explicit CommonInfoTile(QWidget* parent = nullptr);

    // Number of sub-entries announced.
    void SetIconSubnum(int count) { m_subCount = count; }
    int GetIconSubnum() const { return m_subCount; }
    MenuButton* addmainitem(const QString& title);
    MenuButton* addsubitem(const QString& title);
    MenuButton* GetMainItem() const { return m_main; }
    // Sub-entry at index, or null.
    MenuButton* GetSubItem(int index) const { return m_subs.value(index); }

private:
    QVBoxLayout* m_layout;
    MenuButton* m_main = nullptr;
    QList<MenuButton*> m_subs;
    int m_subCount = 0;
};
} // namespace ZODUD
