/*
 * Extends the combo box with a value per item that falls back to the item's location data, and
 * widens the drop-down list to its texts.
 */
#include "Plimsa/ComboBox.h"

#include "Plimsa/DAVIrovude.h"

#include <QStandardItemModel>

namespace {
// Item model whose role 256 falls back to role 257.
class MirrorModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant value = QStandardItemModel::data(index, role);
        // Only an invalid variant falls back; a stored empty string is valid and is returned.
        if (role == ComboBox::kValueRole && !value.isValid())
            return QStandardItemModel::data(index, ComboBox::kLocationRole);
        return value;
    }
};
} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setModel(new MirrorModel(this));
}

QVariant ComboBox::ItemValue(int index) const
{
    return itemData(index, kValueRole);
}

void ComboBox::showPopup()
{
    // The width has to be set before the list is shown.
    DAVIrovude::AdjustCboxControl(this);
    QComboBox::showPopup();
}
