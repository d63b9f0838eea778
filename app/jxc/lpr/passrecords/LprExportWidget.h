#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

// The small option panel beside the record pages' export buttons: pictures, details or both. It only
// reports the choice; the page exports.
class LprExportWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 100;

    explicit LprExportWidget(QWidget* parent = nullptr);

    QCheckBox* PictureBox() const { return m_picture; }
    QCheckBox* DetailsBox() const { return m_details; }

signals:
    void sigExportMode(bool pic, bool detail);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnConfirm();

    QCheckBox* m_picture;
    QCheckBox* m_details;
};
