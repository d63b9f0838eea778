#pragma once

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>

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
            // the dialog lays out its fields after it is shown, and fills them again once its folder is read
            auto loaded = std::make_shared<bool>(false);
            if (auto* model = dialog->findChild<QFileSystemModel*>())
                connect(model, &QFileSystemModel::directoryLoaded, dialog, [loaded] { *loaded = true; });
            else
                *loaded = true;
            AnswerWhenSettled(dialog, answer, loaded, kSettleRetries);
        }
        return false;
    }

private:
    static void AnswerWhenSettled(QFileDialog* dialog, const QString& answer, std::shared_ptr<bool> loaded,
                                  int left)
    {
        QTimer::singleShot(kSettleMs, dialog, [dialog, answer, loaded, left] {
            if (!*loaded && left > 0 && dialog->isVisible()) {
                AnswerWhenSettled(dialog, answer, loaded, left - 1);
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name || answer.isEmpty()) {
                dialog->reject();
                return;
            }
            TypeAndPress(name, answer);
            PressAgainWhileOpen(dialog, name, answer, kRetries);
        });
    }
    // The name typed over whatever the field holds, and Return only once it holds the name.
    static void TypeAndPress(QLineEdit* name, const QString& answer)
    {
        name->setFocus();
        if (name->text() != answer) {
            name->clear();
            QTest::keyClicks(name, answer);
        }
        if (name->text() == answer)
            QTest::keyClick(name, Qt::Key_Return);
    }
    // On a loaded machine the name's completion list may take the first Return: the operator presses it
    // again while the dialog stays open, typing the name again if the field lost it.
    static void PressAgainWhileOpen(QFileDialog* dialog, QLineEdit* name, const QString& answer, int left)
    {
        QTimer::singleShot(kRetryMs, dialog, [dialog, name, answer, left] {
            // a question the dialog asked (a file to replace) is the flow's to answer
            if (!dialog->isVisible() || left <= 0 || QApplication::activeModalWidget() != dialog)
                return;
            TypeAndPress(name, answer);
            PressAgainWhileOpen(dialog, name, answer, left - 1);
        });
    }

    static constexpr int kSettleMs = 100;
    static constexpr int kSettleRetries = 10; // the folder read within a second, else typed anyway
    static constexpr int kRetryMs = 1500;
    static constexpr int kRetries = 3;
};
