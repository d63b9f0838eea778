/*
 * Fills two combo boxes with texts chosen by number, each entry carrying its number as item data
 * under kValueRole. The constructor has to set up the form before InitCombos, which uses its boxes
 * and leaves both disabled. Selections are read back through that number, not through the text or
 * the position.
 */
#include "playback/classic/panel/EventOption.h"

#include "ui_EventOption.h"

namespace {
constexpr int kSmartStyle = 5;
const char kUnknown[] = "K4747_Unknown";
} // namespace

EventOption::EventOption(QWidget* parent) : QWidget(parent), m_ui(new Ui::EventOption)
{
    m_ui->setupUi(this);
    InitCombos();
}

EventOption::~EventOption()
{
    // The form object is not a QObject, so no parent deletes it; the widgets it created are
    // children of this one and go with it.
    delete m_ui;
}

QString EventOption::EventTypeText(int type)
{
    switch (type) {
    case 0:
    case 1:
        return tr("K4741_CMotionDetectConfig");
    case 2:
        return tr("K4743_VideoShelterAlarm");
    case 3:
        return tr("K4744_SHIPINGDIUSHI");
    case 4:
        return tr("K4745_DWSJ");
    case 5:
        return tr("K4746_IA");
    case 6:
        return tr("K4742_BAOJINGSHURU");
    default:
        return QString::fromLatin1(kUnknown);
    }
}

QString EventOption::SmartTypeText(int type)
{
    switch (type) {
    case 1:
        return tr("K4748_CrossLine");
    case 2:
        return tr("K4749_AreaSmartEvent");
    default:
        return QString::fromLatin1(kUnknown);
    }
}

void EventOption::FillCombo(QComboBox* box, const QList<QPair<QString, int>>& entries)
{
    if (!box)
        return;
    box->clear();
    for (const auto& entry : entries)
        box->addItem(entry.first, QVariant());
    // Matching by position works because the box was emptied first: in the style box, entry 0
    // carries 6 and entry 3 carries 9.
    for (int i = 0; i < entries.size(); ++i)
        box->setItemData(i, entries[i].second, kValueRole);
    // With no entries there is no item 0, and the box stays without a selection.
    box->setCurrentIndex(0);
}

void EventOption::InitCombos()
{
    QList<QPair<QString, int>> styles;
    for (int value = 6; value <= 9; ++value)
        styles.append({EventTypeText(value), value});
    FillCombo(m_ui->m_ComboxPlayStyle, styles);
    QList<QPair<QString, int>> types;
    for (int value = 2; value <= 13; ++value)
        types.append({SmartTypeText(value), value});
    FillCombo(m_ui->m_ComboxPlayEvent, types);
    m_ui->m_ComboxPlayStyle->setEnabled(false);
    m_ui->m_ComboxPlayEvent->setEnabled(false);
}

void EventOption::OnStyleChanged()
{
    m_ui->m_ComboxPlayEvent->setEnabled(m_ui->m_ComboxPlayStyle->currentData(kValueRole).toInt() ==
                                        kSmartStyle);
}
