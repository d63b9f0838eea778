#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/PageBase.h"

namespace Ui {
class PageHelpCenter;
}

// The help and tools page (page id 205): the player program (its help section stays hidden), and a small
// tip wizard whose categories lead to buttons that open the feature pages they name (each enabled by the
// right that guards its page).
class PageHelpCenter : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kPageId = 205;

    explicit PageHelpCenter(QWidget* parent = nullptr);
    ~PageHelpCenter() override;

    Ui::PageHelpCenter* GetForm() const { return m_form; }
    int OnApplyPermissionRoles() override;
    int OnDataInitEvent(VMSAppEvent* event) override;

signals:
    // The control panel opens the page as it does for its own buttons.
    void SignalOpenPage(int pageId);
    void SignalOpenMainView();

protected slots:
    void OnShowOperation(int id);
    void OnOpenPlayer(int id);
    void OnOperation(int id);
    void OnReturn();

private:
    Ui::PageHelpCenter* m_form;
};
