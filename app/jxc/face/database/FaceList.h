#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/PageBase.h"

namespace Ui {
class FaceListClass;
}

// An empty page of the face databases: a page and a dispatcher of the devices, with an empty form. Nothing
// builds it; the face module's database tab is FaceListWidget.
class FaceList : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    explicit FaceList(int id, QWidget* parent = nullptr);
    ~FaceList() override;

private:
    Ui::FaceListClass* m_ui;
};
