#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

class QComboBox;
namespace Ui {
class EventOption;
}

// Event style and smart event type for event playback, as a form a caller places; both boxes start
// disabled.
class EventOption : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kValueRole = Qt::UserRole + 1;

    explicit EventOption(QWidget* parent = nullptr);
    ~EventOption() override;

    static QString EventTypeText(int type);
    static QString SmartTypeText(int type);
    static void FillCombo(QComboBox* box, const QList<QPair<QString, int>>& entries);
    // The smart type box is enabled only for the smart style (5).
    void OnStyleChanged();
    void StyleChanged() { OnStyleChanged(); }
    // Kept for callers that hand the form a value; the form itself reads it nowhere.
    void SetValue(int value) { m_value = value; }

    Ui::EventOption* Form() const { return m_ui; }

private:
    void InitCombos();

    Ui::EventOption* m_ui;
    int m_value = 0;
};
