#pragma once

#include "Plimsa/VMSTreeModel.h"

// The group trees' model: the library's tree model with icons for groups, channels by their status,
// alarm inputs and map bindings; zero channels are named as the translation says.
class GroupTreeModel : public VMSTreeModel
{
    Q_OBJECT
public:
    explicit GroupTreeModel(QObject* parent = nullptr) : VMSTreeModel(parent) {}

    // Channel status of a video item's node: its state minus one, so 1 online.
    static constexpr int kStatusOnline = 1;
    // Play status of a member's node while its owner shows it (the e-map: the member is on the map).
    static constexpr int kPlayShown = 1;

    using VMSTreeModel::data;
    // A member shown by the tree's owner is written in bold.
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    QString RecordText(const IVMSData* record) const override;
    QVariant NodeIcon(const IVMSDataHIR* node) const override;
};
