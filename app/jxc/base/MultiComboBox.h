#pragma once

#include <QComboBox>
#include <QStandardItemModel>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QLineEdit;
class QListView;

// Combo box with check boxes in its list, optionally headed by a row that checks or clears them all.
// The closed box shows the checked texts joined by ",", or the select-all text when all are checked; the
// list stays open while the operator picks rows in it.
class MultiComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kDataRole = Qt::UserRole + 1;
    static constexpr int kSelectAllValue = -1;

    explicit MultiComboBox(QWidget* parent = nullptr, bool withSelectAll = false);
    ~MultiComboBox() override;

    void AddItem(const QString& text, const QVariant& data = QVariant());
    // Values and texts of the checked entries, in row order.
    QVariantList GetCheckedData() const;
    QStringList GetCheckedTexts() const;
    // Checks the entries whose text is listed (case-sensitive); the others keep their state.
    void SetCheckedTexts(const QStringList& texts);
    // The text the closed box shows.
    QString GetDisplayText() const;
    bool HasSelectAll() const { return m_withSelectAll; }
    bool IsPopupShown() const { return m_popupShown; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showPopup() override;
    void hidePopup() override;

public slots:
    void SlotActivated(int index);

private:
    int FirstEntryRow() const { return m_withSelectAll ? 1 : 0; }
    bool AllEntriesChecked() const;
    void UpdateText();

    QStandardItemModel m_model;
    QListView* m_view;
    QLineEdit* m_edit;
    bool m_withSelectAll;
    bool m_popupShown = false;
};
