#pragma once

#include <QObject>
#include <QStringList>

class QTimer;

namespace ZODUD
{
// Gathers results that arrive close together into one notice per title and type.
class MultiMessageBox : public QObject
{
    Q_OBJECT
public:
    static MultiMessageBox* Instance();
    // type 0 success or information, 1 failure.
    static void Notify(const QString& title, const QString& text, int type);
    void SetGatherTime(int ms);

private:
    MultiMessageBox();
    void Flush();

    struct Pending {
        QString title;
        int type = 0;
        QStringList texts;
    };
    QList<Pending> m_pending;
    QTimer* m_timer;
};
} // namespace ZODUD
