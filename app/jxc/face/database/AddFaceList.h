#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include "Plimsa/FrameLessDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Names a new face database of a device or changes one: moves values between its form and a FaceListInfo.
class AddFaceList : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum Mode { kAdd = 0, kAddBesideDynamic = 1, kModify = 2 };

    AddFaceList(int mode, QWidget* parent = nullptr);

    void SetFaceListInfo(const FaceListInfo& info);
    // Name, maximum count (0 when not a number) and storage policy; the dynamic and auto-import flags only
    // while adding. Id and picture count stay.
    void GetFaceListInfo(FaceListInfo& info) const;

private:
    int m_mode;
    bool m_editing = false;
    QLineEdit* m_name;
    QLineEdit* m_maxCount;
    QComboBox* m_fullStorage;
    QCheckBox* m_dynamic;
    QCheckBox* m_autoImport;
    QLabel* m_tip;
};
