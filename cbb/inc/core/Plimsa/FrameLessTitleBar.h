#pragma once

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace ZODUD
{
// Title bar of the frameless windows: title text, added buttons, close button.
class FrameLessTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit FrameLessTitleBar(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString Title() const;
    // Adds a button before the close button (right) or after the title (left).
    void AddButton(QAbstractButton* button, Qt::Alignment align = Qt::AlignRight);
    QPushButton* GetCloseButton() const { return m_close; }

signals:
    void SigCloseClicked();

private:
    QLabel* m_title;
    QHBoxLayout* m_layout;
    QPushButton* m_close;
    int m_leftCount = 0;
};
} // namespace ZODUD
