/*
 * Shows the progress of a batch job with a bar and counts of successes and failures. The caller
 * drives it: setRange starts a run, setValue, setSuccess and setFailure report on it, and end
 * closes it. The counts are set separately from the bar and neither is derived from the other.
 */
#include "Plimsa/progressWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

progressWidget::progressWidget(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_bar(new QProgressBar), m_counts(new QLabel)
{
    setObjectName(QStringLiteral("progressWidget"));
    // The form and its children start without a parent; the layout makes the bar and label
    // children of the form.
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_counts->setObjectName(QStringLiteral("labelCounts"));
    m_counts->setTextFormat(Qt::PlainText);
    layout->addStretch(1);
    layout->addWidget(m_bar);
    layout->addWidget(m_counts);
    layout->addStretch(1);
    SetMainWidget(form);
    SetDefaultButton(CancelButton);
    ShowCounts();
}

void progressWidget::setRange(int total)
{
    // A total of 0 gives the range 0 to 0, which QProgressBar shows as a busy indicator.
    m_bar->setRange(0, total);
    // Undoes what end did, so the dialog can serve another run. The success and failure counts are
    // kept until they are set again.
    m_ended = false;
    if (QPushButton* button = GetButton(CancelButton))
        button->setText(Tr("K0002_Cancel"));
}

void progressWidget::setValue(int value)
{
    m_bar->setValue(value);
}

void progressWidget::setSuccess(int count)
{
    m_success = count;
    ShowCounts();
}

void progressWidget::setFailure(int count)
{
    m_failure = count;
    ShowCounts();
}

void progressWidget::end()
{
    m_ended = true;
    // Fills the bar even if the last reported value fell short of the total.
    m_bar->setValue(m_bar->maximum());
    if (QPushButton* button = GetButton(CancelButton))
        button->setText(Tr("K0016_Close"));
    ShowCounts();
}

int progressWidget::value() const
{
    return m_bar->value();
}

int progressWidget::maximum() const
{
    return m_bar->maximum();
}

void progressWidget::ShowCounts()
{
    // The fifth part stays empty until end has set m_ended, which is why end calls ShowCounts
    // again.
    m_counts->setText(QStringLiteral("%1: %2    %3: %4%5")
                          .arg(Tr("K6403_OperationSuccess"))
                          .arg(m_success)
                          .arg(Tr("K2356_Fail"))
                          .arg(m_failure)
                          .arg(m_ended ? QStringLiteral("    ") + Tr("K8331_ExportEnded") : QString()));
}
