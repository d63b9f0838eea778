#pragma once

#include "Plimsa/PageBase.h"

#include <QPointer>

class CombineToolBox;

// Page with a navigation box that shows one client widget per tab.
class CombineWidget : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit CombineWidget(int id, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    CombineToolBox* GetNavigationBox() const { return m_box; }
    QWidget* GetClientWidget() const { return m_client; }

protected:
    // Called when a tab was selected; overrides call the base first.
    virtual void OnTbSelected(QWidget* client);

private:
    CombineToolBox* m_box;
    QPointer<QWidget> m_client;
};
