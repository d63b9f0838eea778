#pragma once

#include <QComboBox>

// Combo box of the library: item data set at role 257 is also answered at role 256 (some pages store at
// one and read at the other), and the pop-up is widened to the longest entry.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kValueRole = Qt::UserRole;
    static constexpr int kLocationRole = Qt::UserRole + 1;

    explicit ComboBox(QWidget* parent = nullptr);

    // Value of the entry at role 256, or at 257 when nothing was stored at 256.
    QVariant ItemValue(int index) const;

protected:
    void showPopup() override;
};
