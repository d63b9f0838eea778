#pragma once

#include <QMap>
#include <QWidget>

class QVBoxLayout;

namespace ZODUD {
class ToolBoxWidget;

// Vertical list of collapsible tabs (side tool box).
class ToolBox : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBox(QWidget* parent = nullptr);

    ToolBoxWidget* AddTab(int id, const QString& title);
    ToolBoxWidget* GetTab(int id) const { return m_tabs.value(id); }
    int TabCount() const { return m_tabs.size(); }
    void SetTabAlign(Qt::Alignment align);
    void SetHeaderAlign(Qt::Alignment align) { SetTabAlign(align); }
    void SetCollapse(int id, bool collapsed);
    // Share of the box's height that an expanded tab takes (0, the default: its own height).
    void SetTabStretch(int id, int stretch);
    // Narrow mode showing only the tab headers; widget is the pop-up host (unused here).
    void SetCompactMode(bool compact, QWidget* widget);
    bool IsCompactMode() const { return m_compact; }

signals:
    void SignalCollapsing(int id, bool collapsed);

private:
    // A collapsed tab keeps only its header's height.
    void ApplyStretch(ToolBoxWidget* tab);
    // The column of tabs: the layout a form gave the box, else one of its own, made at the first tab.
    QVBoxLayout* Column();

    QVBoxLayout* m_layout = nullptr;
    QMap<int, int> m_stretch;
    QMap<int, ToolBoxWidget*> m_tabs;
    QString m_headerStyle;
    bool m_compact = false;
};
} // namespace ZODUD
