#pragma once

#include <QList>
#include <QSize>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

// A row of fixed-size tool buttons lined up from the left before a stretching spacer.
class ToolWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kToolTipMs = 10000;

    explicit ToolWidget(QWidget* parent = nullptr);

    QToolButton* AddButton(const QSize& iconSize, const QString& toolTip, const QString& objectName);
    QList<QToolButton*> Buttons() const { return m_buttons; }

private:
    QList<QToolButton*> m_buttons;
    QHBoxLayout* m_layout;
};
