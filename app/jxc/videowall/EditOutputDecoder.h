#pragma once

#include "Plimsa/FrameLessDialog.h"

namespace Ui {
class EditOutputDecoder;
}

// A small dialog that names a decoder output and offers its resolutions: the form alone, with no behaviour
// of its own. Nothing in the client opens it.
class EditOutputDecoder : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit EditOutputDecoder(QWidget* parent = nullptr);
    ~EditOutputDecoder() override;

    Ui::EditOutputDecoder* GetForm() const { return m_ui; }

private:
    Ui::EditOutputDecoder* m_ui;
};
