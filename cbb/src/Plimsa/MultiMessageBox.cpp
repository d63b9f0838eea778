/*
 * Gathers messages that come in quick succession and hands them to NotifierManager as one notice
 * per title and type. Notify() files each text in m_pending and restarts a single-shot timer; once
 * no message has come for the interval, Flush() joins the texts and empties the list.
 */
#include "Plimsa/MultiMessageBox.h"

#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>
#include <QTimer>

namespace ZODUD {
namespace {
constexpr int kGatherMs = 400;
constexpr int kMaxLines = 8;
} // namespace

MultiMessageBox* MultiMessageBox::Instance()
{
    static MultiMessageBox* box = new MultiMessageBox();
    return box;
}

MultiMessageBox::MultiMessageBox() : QObject(QCoreApplication::instance()), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kGatherMs);
    connect(m_timer, &QTimer::timeout, this, &MultiMessageBox::Flush);
}

void MultiMessageBox::SetGatherTime(int ms)
{
    m_timer->setInterval(ms);
}

void MultiMessageBox::Notify(const QString& title, const QString& text, int type)
{
    MultiMessageBox* box = Instance();
    const QString shown = VMSTranslator::Text(text);
    for (Pending& pending : box->m_pending) {
        if (pending.title == title && pending.type == type) {
            // A text already waiting is not repeated, yet it still restarts the timer below.
            if (!pending.texts.contains(shown))
                pending.texts.append(shown);
            box->m_timer->start();
            return;
        }
    }
    box->m_pending.append(Pending{title, type, {shown}});
    box->m_timer->start();
}

void MultiMessageBox::Flush()
{
    // Copied and cleared first, so that a Notify() during the loop starts a new batch.
    const QList<Pending> pending = m_pending;
    m_pending.clear();
    for (const Pending& entry : pending) {
        // Ten texts give eight lines and "(+2)".
        QStringList lines = entry.texts.mid(0, kMaxLines);
        if (entry.texts.size() > kMaxLines)
            lines.append(QStringLiteral("(+%1)").arg(entry.texts.size() - kMaxLines));
        NotifierManager::instance().notify(entry.title, lines.join(QLatin1Char('\n')), entry.type);
    }
}
} // namespace ZODUD
