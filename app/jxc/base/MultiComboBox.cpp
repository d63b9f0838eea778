/*
 * Keeps the check states in a QStandardItemModel and derives the box's text from them, so methods
 * that change a check state finish with UpdateText. Entries come in through AddItem; a pick in the
 * list reaches SlotActivated, which toggles the row and brings the select-all row into line. With
 * select-all on, row 0 is that head row and loops over entries start at FirstEntryRow. The event
 * filter, showPopup and hidePopup share m_popupShown.
 */
#include "base/MultiComboBox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QListView>

namespace {
constexpr char kSelectAllKey[] = "K6198_SelectAll";
constexpr char kSeparator[] = ",";

bool IsChecked(const QStandardItem* item)
{
    return item && item->checkState() == Qt::Checked;
}

QStandardItem* MakeRow(const QString& text, const QVariant& data, Qt::CheckState state)
{
    auto* item = new QStandardItem(text);
    item->setCheckable(true);
    item->setCheckState(state);
    // Stored under kDataRole, not the Qt::UserRole that QComboBox::itemData reads by default.
    item->setData(data, MultiComboBox::kDataRole);
    return item;
}
} // namespace

MultiComboBox::MultiComboBox(QWidget* parent, bool withSelectAll)
    : QComboBox(parent), m_view(new QListView(this)), m_edit(new QLineEdit(this)),
      m_withSelectAll(withSelectAll)
{
    m_view->installEventFilter(this);
    m_edit->setReadOnly(true);
    m_edit->installEventFilter(this);
    setView(m_view);
    setModel(&m_model);
    setLineEdit(m_edit);
    setStyleSheet(QStringLiteral("QComboBox { padding: 1px; }"));
    // activated also fires when the current row is picked again, so a second click on a row
    // toggles it back.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &MultiComboBox::SlotActivated);
}

MultiComboBox::~MultiComboBox()
{
    // The model is a member: detach it before the base class lets go of its view.
    setModel(new QStandardItemModel(this));
}

void MultiComboBox::AddItem(const QString& text, const QVariant& data)
{
    Qt::CheckState state = Qt::Checked;
    if (m_withSelectAll) {
        if (m_model.rowCount() == 0) {
            m_model.appendRow(MakeRow(QCoreApplication::translate("MultiComboBox", kSelectAllKey),
                                      kSelectAllValue, Qt::Checked));
        } else {
            // A later entry follows the head row, so adding it cannot make a checked head row
            // untrue. Without select-all, entries start checked.
            state = IsChecked(m_model.item(0)) ? Qt::Checked : Qt::Unchecked;
        }
    }
    m_model.appendRow(MakeRow(text, data, state));
    UpdateText();
}

QVariantList MultiComboBox::GetCheckedData() const
{
    QVariantList values;
    // Skipping the head row keeps its kSelectAllValue out of the result.
    for (int row = FirstEntryRow(); row < m_model.rowCount(); ++row) {
        if (IsChecked(m_model.item(row)))
            values.append(m_model.item(row)->data(kDataRole));
    }
    return values;
}

QStringList MultiComboBox::GetCheckedTexts() const
{
    QStringList texts;
    for (int row = FirstEntryRow(); row < m_model.rowCount(); ++row) {
        if (IsChecked(m_model.item(row)))
            texts.append(m_model.item(row)->text());
    }
    return texts;
}

void MultiComboBox::SetCheckedTexts(const QStringList& texts)
{
    for (int row = FirstEntryRow(); row < m_model.rowCount(); ++row) {
        QStandardItem* item = m_model.item(row);
        if (texts.contains(item->text(), Qt::CaseSensitive))
            item->setCheckState(Qt::Checked);
    }
    // The head row only ever needs checking here, since this method unchecks nothing.
    if (m_withSelectAll && m_model.rowCount() > 0 && AllEntriesChecked())
        m_model.item(0)->setCheckState(Qt::Checked);
    UpdateText();
}

QString MultiComboBox::GetDisplayText() const
{
    return m_edit->text();
}

bool MultiComboBox::AllEntriesChecked() const
{
    for (int row = FirstEntryRow(); row < m_model.rowCount(); ++row) {
        if (!IsChecked(m_model.item(row)))
            return false;
    }
    return true;
}

void MultiComboBox::SlotActivated(int index)
{
    if (m_withSelectAll && index == 0) {
        QStandardItem* all = m_model.item(0);
        if (!all)
            return;
        const Qt::CheckState state = all->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        all->setCheckState(state);
        for (int row = FirstEntryRow(); row < m_model.rowCount(); ++row)
            m_model.item(row)->setCheckState(state);
    } else {
        if (QStandardItem* item = m_model.item(index))
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        if (m_withSelectAll && m_model.rowCount() > 0) {
            // The head row is recomputed from the entries: with A and B checked, picking B clears
            // both B and the head row; picking B again checks both.
            bool anyUnchecked = false;
            for (int row = FirstEntryRow(); row < m_model.rowCount(); ++row)
                anyUnchecked = anyUnchecked || m_model.item(row)->checkState() == Qt::Unchecked;
            m_model.item(0)->setCheckState(anyUnchecked ? Qt::Unchecked : Qt::Checked);
        }
    }
    // Must come last: QComboBox puts the picked row's own text into the line edit, and this
    // replaces it.
    UpdateText();
}

void MultiComboBox::UpdateText()
{
    QStringList texts;
    bool anyUnchecked = false;
    for (int row = FirstEntryRow(); row < m_model.rowCount(); ++row) {
        const QStandardItem* item = m_model.item(row);
        if (item->checkState() == Qt::Unchecked)
            anyUnchecked = true;
        else
            texts.append(item->text());
    }
    // With A and C checked but not B the text is "A,C"; with nothing checked it is empty.
    if (m_withSelectAll && m_model.rowCount() > 0 && !anyUnchecked)
        m_edit->setText(m_model.item(0)->text());
    else
        m_edit->setText(texts.join(QLatin1String(kSeparator)));
}

bool MultiComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::MouseButtonRelease) {
        // The base versions are called directly, bypassing the cursor test in hidePopup, so the
        // flag is flipped here.
        if (m_popupShown)
            QComboBox::hidePopup();
        else
            QComboBox::showPopup();
        m_popupShown = !m_popupShown;
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void MultiComboBox::showPopup()
{
    QComboBox::showPopup();
    m_popupShown = true;
}

void MultiComboBox::hidePopup()
{
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    // In the box's own coordinates, directly below it. For a box 24 high and a 120 x 200 view, a
    // cursor at (10, 60) keeps the list open, while (10, 12) lets it close.
    const QRect listArea(0, height(), m_view->width(), m_view->height());
    if (!listArea.contains(cursor)) {
        QComboBox::hidePopup();
        m_popupShown = false;
    }
}
