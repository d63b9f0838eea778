#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QLabel;
class QWidget;

namespace ZODUD {
// Transient notices near the bottom right of the screen, clear of the controls shown (NoticePlacement);
// never block. Level 0 success or information, 1 failure or warning.
class NotifierManager : public QObject
{
    Q_OBJECT
public:
    static NotifierManager& instance();
    ~NotifierManager() override;

    // title and text are keys or texts; extra is "#" or a number, kept for the caller's own use.
    void notify(const QString& title, const QString& text, int level = 0, const QVariant& extra = QVariant());
    // A notice that stays until the operator closes it (its close button) or acts again (the next mouse
    // press or key press anywhere): for refusals he must be able to read.
    void notifyUntilClosed(const QString& title, const QString& text, int level = 1);
    // How long a notice stays (ms).
    void SetDuration(int ms) { m_durationMs = ms; }
    int GetDuration() const { return m_durationMs; }
    int VisibleCount() const;

signals:
    // Emitted for every notice with the shown (translated) texts.
    void SigNotified(const QString& title, const QString& text, int level);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NotifierManager();
    QWidget* Show(const QString& title, const QString& text, int level, bool lasting);
    static void ReleaseNotices();
    void Relayout();

    QList<QPointer<QWidget>> m_notices;
    // lasting notices, closed by the operator's next action
    QList<QPointer<QWidget>> m_lasting;
    bool m_filterInstalled = false;
    int m_durationMs = 4000;
};
} // namespace ZODUD
