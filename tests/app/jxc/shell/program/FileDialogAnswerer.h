#pragma once

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// The operator selects what the dialog's name field holds, types path over it and presses Return; without the
// field or a path the dialog is cancelled.
inline void TypeIntoFileDialog(QFileDialog* dialog, const QString& path)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name || path.isEmpty()) {
        dialog->reject();
        return;
    }
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
}

// Answers the file and folder dialogs a flow meets as the operator does: types `path` into the dialog's name
// field and presses Return. With no path (or no name field) the dialog is cancelled.
class FileDialogAnswerer : public QObject
{
public:
    explicit FileDialogAnswerer(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    QString path;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            const QString answer = path;
            // the dialog lays out its fields after it is shown
            QTimer::singleShot(kSettleMs, dialog, [dialog, answer] {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name || answer.isEmpty()) {
                    dialog->reject();
                    return;
                }
                name->setFocus();
                name->clear();
                QTest::keyClicks(name, answer);
                QTest::keyClick(name, Qt::Key_Return);
                PressAgainWhileOpen(dialog, name, kRetries);
            });
        }
        return false;
    }

private:
    // On a loaded machine the name's completion list may take the first Return: the operator presses it
    // again while the dialog stays open with the name typed.
    static void PressAgainWhileOpen(QFileDialog* dialog, QLineEdit* name, int left)
    {
        QTimer::singleShot(kRetryMs, dialog, [dialog, name, left] {
            // a question the dialog asked (a file to replace) is the flow's to answer
            if (!dialog->isVisible() || left <= 0 || QApplication::activeModalWidget() != dialog)
                return;
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Return);
            PressAgainWhileOpen(dialog, name, left - 1);
        });
    }

    static constexpr int kSettleMs = 100;
    static constexpr int kRetryMs = 1500;
    static constexpr int kRetries = 3;
};
