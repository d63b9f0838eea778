#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QLabel;
class QWidget;

namespace ZODUD
{
// Transient notices at the bottom right of the screen; never block. Level 0 success or information,
// 1 failure or warning.
class NotifierManager : public QObject
{
    Q_OBJECT
public:
    static NotifierManager& instance();
    ~NotifierManager() override;

    // title and text are keys or texts; extra is "#" or a number, kept for the caller's own use.
    void notify(const QString& title, const QString& text, int level = 0, const QVariant& extra = QVariant());
    // How long a notice stays (ms).
    void SetDuration(int ms) { m_durationMs = ms; }
    int GetDuration() const { return m_durationMs; }
    int VisibleCount() const;

signals:
    // Emitted for every notice with the shown (translated) texts.
    void SigNotified(const QString& title, const QString& text, int level);

private:
    NotifierManager();
    static void ReleaseNotices();
    void Relayout();

    QList<QPointer<QWidget>> m_notices;
    int m_durationMs = 4000;
};
} // namespace ZODUD
