#pragma once

#include <QPointer>
#include <QPushButton>

namespace ZODUD {
// Header button of a tool-box tab; may be bound to the client widget the tab shows.
class ToolBoxHeader : public QPushButton
{
    Q_OBJECT
public:
    explicit ToolBoxHeader(const QString& text, QWidget* parent = nullptr);

    void ShowNoIcon(bool noIcon);
    void SetClient(QWidget* client) { m_client = client; }
    QWidget* GetClient() const { return m_client; }

private:
    QPointer<QWidget> m_client;
    QIcon m_icon;
};
} // namespace ZODUD
