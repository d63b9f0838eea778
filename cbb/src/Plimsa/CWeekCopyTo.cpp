/*
 * Lets the user choose the weekdays to which one day's settings are copied. initUI must run first:
 * it builds the boxes once and on later calls only resets them. SetWeekSelection then ticks and
 * locks the source day, and GetWeekCopyto returns the choice as a bit mask.
 */
#include "Plimsa/CWeekCopyTo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>

namespace {
constexpr int kDays = 7;
constexpr const char* kDayKeys[kDays] = {"K3748_Sunday",   "K3749_Monday", "K3750_Tuesday", "K3751_Wednesday",
                                         "K3752_Thursday", "K3753_Friday", "K3754_Saturday"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

CWeekCopyTo::CWeekCopyTo(QWidget* parent) : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    SetTitle(Tr("K3790_CopyTo"));
    SetResizable(false);
    SetDefaultButton(ConfirmCancel);
}

void CWeekCopyTo::initUI()
{
    if (!m_all) {
        auto* layout = new QGridLayout(GetMainWidget());
        layout->setContentsMargins(20, 16, 20, 16);
        m_all = new QCheckBox(Tr("K3758_DrawAll"), GetMainWidget());
        m_all->setObjectName(QStringLiteral("checkBox_all"));
        layout->addWidget(m_all, 0, 0, 1, 4);
        for (int day = 0; day < kDays; ++day) {
            m_days[day] = new QCheckBox(Tr(kDayKeys[day]), GetMainWidget());
            m_days[day]->setObjectName(QStringLiteral("checkBox_day%1").arg(day));
            layout->addWidget(m_days[day], 1 + day / 4, day % 4);
        }
        // clicked fires only on user action, so the setChecked calls in initUI do not trigger this
        // handler. The source day is skipped and stays ticked.
        connect(m_all, &QCheckBox::clicked, this, [this](bool checked) {
            for (int day = 0; day < kDays; ++day) {
                if (day != m_source)
                    m_days[day]->setChecked(checked);
            }
        });
    }
    m_all->setChecked(false);
    for (QCheckBox* box : m_days) {
        box->setChecked(false);
        box->setEnabled(true);
    }
    m_source = -1;
}

void CWeekCopyTo::SetWeekSelection(int day)
{
    if (day < 0 || day >= kDays || !m_days[day])
        return;
    m_source = day;
    m_days[day]->setChecked(true);
    m_days[day]->setEnabled(false);
}

// Bit 0 is Sunday and bit 6 Saturday. The source day is included: source Monday with Wednesday
// ticked gives 2 + 8 = 10.
unsigned CWeekCopyTo::GetWeekCopyto() const
{
    unsigned mask = 0;
    for (int day = 0; day < kDays; ++day) {
        if (m_days[day] && m_days[day]->isChecked())
            mask |= 1u << day;
    }
    return mask;
}

QCheckBox* CWeekCopyTo::DayBox(int day) const
{
    return day >= 0 && day < kDays ? m_days[day] : nullptr;
}
