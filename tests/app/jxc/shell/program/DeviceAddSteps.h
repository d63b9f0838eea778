#pragma once

#include "FlowSteps.h"

#include "support/WidgetClicks.h"

#include "device/adding/AddDeviceDialog.h"
#include "device/page/DevManagerForm.h"
#include "shell/VMSMainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSize>
#include <QTest>

// A device added by hand on the device page, as the operator does it.
namespace DeviceAddSteps {
// What the operator types into the add dialog's form.
struct Typed
{
    QString name;
    QString port;
    QString password;
};

// The device page opened by its control-panel button (the window at size first), then its Add button.
inline QList<FlowSteps::Step> OpenAddDialog(VMSMainWindow* window, QSize size)
{
    using WidgetClicks::ClickCenter;
    using WidgetClicks::Visible;
    return {
        {QStringLiteral("devices"), [] { return true; },
         [window, size] {
             window->resize(size);
             ClickCenter(window->findChild<QAbstractButton*>(QStringLiteral("pageDevicemanageButton")));
         }},
        {QStringLiteral("add"),
         [] { return Visible<DevManagerForm>() && Visible<DevManagerForm>()->IsReady(); },
         [] { ClickCenter(Visible<DevManagerForm>()->findChild<QPushButton*>(QStringLiteral("m_BtnAdd"))); }},
    };
}

// The open add dialog in front, with its form.
inline AddDeviceDialog* ActiveDialog(QWidget** form)
{
    AddDeviceDialog* dialog = WidgetClicks::Visible<AddDeviceDialog>();
    *form = dialog->GetCurrentForm();
    QApplication::setActiveWindow(dialog);
    return dialog;
}

// Picks the device type from the form's list; whether it was there.
inline bool ChooseType(QWidget* form, const QString& type)
{
    auto* types = form->findChild<QComboBox*>(QStringLiteral("cbxDeviceType"));
    return types && WidgetClicks::ClickComboEntry(types, type);
}

// Clicks into a field, clears it and types text; nothing without the field.
inline void TypeInto(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The device's name, the loopback address, its port, the administrator and the password typed in.
inline void TypeDevice(QWidget* form, const Typed& device)
{
    const auto field = [form](const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); };
    TypeInto(field("m_EdtDevName"), device.name);
    TypeInto(field("m_EdtDevAddress"), QStringLiteral("127.0.0.1"));
    TypeInto(field("m_EdtDevPort"), device.port);
    TypeInto(field("m_EdtDevUserName"), QStringLiteral("admin"));
    TypeInto(field("m_EdtDevPwd"), device.password);
}
} // namespace DeviceAddSteps
