#pragma once

#include "Plimsa/FrameLessDialog.h"

class QListWidget;

// A bare list of logged-in users; the device details dialog shows them in its own table instead.
class OnlineUserForm : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit OnlineUserForm(QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }

private:
    QListWidget* m_list;
};
