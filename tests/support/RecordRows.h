#pragma once

#include "Dovrel/IVMSData.h"

#include <QStandardItem>
#include <QStandardItemModel>

#include <cstdint>
#include <functional>

// The top-level row of a tree's model whose bound record (recordOf) has that id; null when none has.
inline QStandardItem* RowOfRecord(QStandardItemModel* model,
                                  const std::function<const IVMSData*(QStandardItem*)>& recordOf, uint32_t id)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const IVMSData* record = recordOf(model->item(row));
        if (record && record->GetID() == id)
            return model->item(row);
    }
    return nullptr;
}
