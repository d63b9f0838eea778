#pragma once

#include "Plimsa/VMSTreeModel.h"

// Tree model of the cruise tree: the hierarchy-node model under its own name.
class VMSCruiseTreeModel : public VMSTreeModel
{
public:
    using VMSTreeModel::VMSTreeModel;
};
