/*
 * Shows translated message boxes through static helpers that all go through Run. If an Answerer is
 * installed, exec asks it for the result and no dialog opens, which lets code run without a user.
 */
#include "Plimsa/MessageBox.h"

#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>

namespace ZODUD {
namespace {
// A function-local static is built on first use, so an Answerer can be installed at any point of
// start-up.
MessageBox::Answerer& CurrentAnswerer()
{
    static MessageBox::Answerer answerer;
    return answerer;
}

QString Readable(const QString& text)
{
    return VMSTranslator::Text(text);
}
} // namespace

MessageBox::MessageBox(QWidget* parent) : QMessageBox(parent)
{
    setObjectName(QStringLiteral("VMSMessageBox"));
    setWindowTitle(tr("K0000_VMSClient"));
}

void MessageBox::SetAnswerer(Answerer answerer)
{
    CurrentAnswerer() = std::move(answerer);
}

int MessageBox::exec()
{
    // The Answerer gets the texts as set on the box, so through Run they are already translated.
    // Its return value stands in for the button the user would have pressed.
    if (CurrentAnswerer())
        return CurrentAnswerer()(icon(), windowTitle(), text(), static_cast<int>(standardButtons()));
    return QMessageBox::exec();
}

int MessageBox::Run(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons, int width)
{
    MessageBox box(parent);
    box.setIcon(icon);
    // An empty title keeps the one set by the constructor.
    if (!title.isEmpty())
        box.setWindowTitle(Readable(title));
    box.setText(Readable(text));
    box.setStandardButtons(buttons);
    // Applies to the label Qt names qt_msgbox_label, which holds the text. The helpers without a
    // width pass 0 and keep Qt's own sizing.
    if (width > 0)
        box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label{min-width:%1px;}").arg(width));
    return box.exec();
}

int MessageBox::Warning(QWidget* parent, const QString& title, const QString& text,
                        QMessageBox::StandardButtons buttons)
{
    return Run(parent, QMessageBox::Warning, title, text, buttons, 0);
}

int MessageBox::Information(QWidget* parent, const QString& title, const QString& text,
                            QMessageBox::StandardButtons buttons)
{
    return Run(parent, QMessageBox::Information, title, text, buttons, 0);
}

int MessageBox::Information(QWidget* parent, const QString& title, int width, const QString& text,
                            QMessageBox::StandardButtons buttons)
{
    return Run(parent, QMessageBox::Information, title, text, buttons, width);
}

int MessageBox::Question(QWidget* parent, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons)
{
    return Run(parent, QMessageBox::Question, title, text, buttons, 0);
}
} // namespace ZODUD
