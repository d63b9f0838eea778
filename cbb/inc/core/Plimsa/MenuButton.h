#pragma once

#include <QPushButton>

namespace ZODUD {
// Entry of a navigation tile: a click reports the tab and sub-item it stands for (sub -1 = whole tab).
class MenuButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MenuButton(const QString& text, QWidget* parent = nullptr);

    void SetTabIndex(int tab) { m_tab = tab; }
    int GetTabIndex() const { return m_tab; }
    void SetSubIndex(int sub) { m_sub = sub; }
    int GetSubIndex() const { return m_sub; }

signals:
    void clicked(int tab, int sub);

private:
    int m_tab = -1;
    int m_sub = -1;
};
} // namespace ZODUD
