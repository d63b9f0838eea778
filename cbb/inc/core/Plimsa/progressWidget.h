#pragma once

#include "Plimsa/FrameLessDialog.h"

class QLabel;
class QProgressBar;

// A modal progress dialog of a long job: a bar and the counts of items done well and those that failed;
// once told that the job ended it says so and its button closes it.
class progressWidget : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit progressWidget(QWidget* parent = nullptr);

    void setRange(int total);
    void setValue(int value);
    void setSuccess(int count);
    void setFailure(int count);
    // 0 a plain job (the type only changes the title's look elsewhere)
    void setType(int type) { m_type = type; }
    void setTitle(const QString& title) { SetTitle(title); }
    void end();
    bool isEnded() const { return m_ended; }
    int value() const;
    int maximum() const;
    int success() const { return m_success; }
    int failure() const { return m_failure; }

private:
    void ShowCounts();

    QProgressBar* m_bar;
    QLabel* m_counts;
    int m_success = 0;
    int m_failure = 0;
    int m_type = 0;
    bool m_ended = false;
};
