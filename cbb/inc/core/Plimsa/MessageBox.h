#pragma once

#include <QMessageBox>

#include <functional>

namespace ZODUD
{
// Modal message box of the library. Every form answers the Qt standard button pressed
// (Yes 0x4000, No 0x10000, Ok 0x400, Cancel 0x400000).
class MessageBox : public QMessageBox
{
    Q_OBJECT
public:
    // Answers instead of the operator (tests, scripted runs): (icon, title, text, buttons) -> button.
    using Answerer = std::function<int(QMessageBox::Icon, const QString&, const QString&, int)>;

    explicit MessageBox(QWidget* parent = nullptr);

    static int Warning(QWidget* parent, const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static int Information(QWidget* parent, const QString& title, const QString& text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // With a width: (parent, title, width, text, buttons).
    static int Information(QWidget* parent, const QString& title, int width, const QString& text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // Without buttons the affirmative answer is Ok (1024) and the other Cancel.
    static int Question(QWidget* parent, const QString& title, const QString& text,
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok | QMessageBox::Cancel);

    static void SetAnswerer(Answerer answerer);

    int exec() override;

private:
    static int Run(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                   QMessageBox::StandardButtons buttons, int width);
};
} // namespace ZODUD
