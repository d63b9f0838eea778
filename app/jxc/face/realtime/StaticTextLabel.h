#pragma once

#include <QLabel>

// A label for a one-line text that changes often among a few values (channel, time, names, similarity): it
// paints the text as QLabel does, from a laid-out text kept per font and text for every such label, so a
// text that comes back is not shaped again. Rich, multi-line, disabled or pictured labels paint as QLabel.
// GUI thread only.
class StaticTextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit StaticTextLabel(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool PaintsItself() const;

    QString m_fontKey;
};
