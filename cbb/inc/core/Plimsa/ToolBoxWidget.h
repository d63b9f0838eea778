#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace ZODUD {
class ToolBoxHeader;

// One tab of a tool box: a header and a body. The body holds sub-item buttons (each standing for a client
// widget the navigation box shows) and/or plain content widgets; collapsing hides it.
class ToolBoxWidget : public QWidget
{
    Q_OBJECT
public:
    ToolBoxWidget(int index, const QString& title, QWidget* parent = nullptr);

    int GetIndex() const { return m_index; }
    ToolBoxHeader* GetHeader() const { return m_header; }
    // Sub-item standing for client; answers its index.
    int addItem(QWidget* client, const QString& title);
    int ItemCount() const { return m_items.size(); }
    QWidget* GetItemClient(int sub) const;
    QPushButton* GetItemButton(int sub) const { return m_itemButtons.value(sub); }
    void SetItemEnabled(int sub, bool enabled);
    // Content shown inside the tab's body.
    void addWidget(QWidget* widget);
    // false: header clicks do nothing.
    void SetEnableClick(bool enable) { m_enableClick = enable; }
    void OnCollapsed(bool collapsed);
    bool IsCollapsed() const { return m_collapsed; }

signals:
    // Header clicked on a tab without sub-items.
    void nosubHeaderClicked(int tab);
    void headerClicked(int tab);
    void itemClicked(int tab, int sub);
    void collapsing(int tab, bool collapsed);

private:
    void OnHeaderClicked();

    int m_index;
    ToolBoxHeader* m_header;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QList<QPointer<QWidget>> m_items;
    QList<QPushButton*> m_itemButtons;
    bool m_enableClick = true;
    bool m_collapsed = false;
};
} // namespace ZODUD
