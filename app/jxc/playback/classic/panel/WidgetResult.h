#pragma once

#include <QWidget>

namespace Ui {
class RecordSearchResult;
}

// The result panel of the classic playback page: window selector, filter, record and event tables, event
// play and download controls. The search panel drives every widget of it.
class WidgetResult : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetResult(QWidget* parent = nullptr);
    ~WidgetResult() override;

    Ui::RecordSearchResult* Form() const { return m_ui; }

private:
    Ui::RecordSearchResult* m_ui;
};
