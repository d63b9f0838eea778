/*
 * Reuses the table's VMSDelegate or installs a new one, then binds the view and the action
 * callback.
 */
#include "cloud/CloudTables.h"

#include <QTableView>

VMSDelegate* CloudRowDelegate(QTableView* table, QObject* owner, VMSDelegate::ActionRepo actions)
{
    auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
    if (!delegate) {
        delegate = new VMSDelegate(table, owner);
        table->setItemDelegate(delegate);
    }
    delegate->SetView(table);
    delegate->SetActionButtonRepo(std::move(actions));
    table->setItemDelegate(delegate);
    return delegate;
}
