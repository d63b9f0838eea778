/*
 * Ties one tile's controls to a wall it does not own, so the wall must outlive the tile's use of
 * it. SetWall stores the pointer and Refresh fills the preview and edit from it. Typing goes
 * straight into the wall's name, while onRename waits for the end of editing and a name that
 * differs from the last one saved.
 */
#include "videowall/WallListItem.h"

#include "ui_WallListItem.h"
#include "videowall/DecoderView.h"
#include "videowall/VideoWall.h"
#include "videowall/WallNameValidator.h"

#include "Plimsa/DAVIrovude.h"

#include <QIcon>

WallListItem::WallListItem(QWidget* parent) : QWidget(parent), m_ui(new Ui::WallListItem)
{
    m_ui->setupUi(this);
    InitItem();
}

WallListItem::~WallListItem()
{
    delete m_ui;
}

void WallListItem::InitItem()
{
    m_preview = new DecoderView(this);
    m_ui->layout2->addWidget(m_preview);
    m_preview->SetGrid(1, 1);
    m_preview->SetSelectable(false);
    m_preview->SetPlaceholderShown(false);
    m_ui->aplBtn->setIcon(DAVIrovude::getCommonIcon(QStringLiteral("play")));
    m_ui->remBtn->setIcon(DAVIrovude::getCommonIcon(QStringLiteral("delete")));
    // the wall file keeps names without separators and line breaks
    m_ui->nameEdit->setValidator(new WallNameValidator(m_ui->nameEdit));
    connect(m_ui->remBtn, &QPushButton::clicked, this, &WallListItem::OnBtnClick);
    connect(m_ui->aplBtn, &QPushButton::clicked, this, &WallListItem::OnBtnClick);
    connect(m_ui->nameEdit, &QLineEdit::textChanged, this, &WallListItem::OnWallNameEdit);
    connect(m_ui->nameEdit, &QLineEdit::editingFinished, this, &WallListItem::OnWallNameDone);
}

int WallListItem::WallId() const
{
    return m_wall ? static_cast<int>(m_wall->id) : 0;
}

void WallListItem::SetWall(VideoWall* wall)
{
    if (!wall)
        return;
    m_wall = wall;
    Refresh();
}

void WallListItem::Refresh()
{
    if (!m_wall)
        return;
    m_preview->SetGrid(m_wall->columns, m_wall->rows);
    // Setting an equal text again would move the cursor and clear the edit's undo history.
    if (m_ui->nameEdit->text() != m_wall->name)
        m_ui->nameEdit->setText(m_wall->name);
    // Taken as saved, so that leaving the edit without a change sends no rename.
    m_savedName = m_wall->name;
}

void WallListItem::SetCurrent(int id)
{
    // A tile without a wall has id 0 but is not current, even for id 0.
    const bool current = m_wall && id == WallId();
    if (m_ui->aplBtn->isChecked() != current)
        m_ui->aplBtn->setChecked(current);
}

void WallListItem::OnBtnClick()
{
    // Relies on sender(), so it acts only when called through a button's signal.
    if (sender() == m_ui->remBtn) {
        emit onDelete(WallId());
    } else if (sender() == m_ui->aplBtn) {
        // If the button is checkable, a click on an already checked one switches it off; this puts
        // the mark back.
        m_ui->aplBtn->setChecked(true);
        emit onApply(WallId());
    }
}

void WallListItem::OnWallNameEdit(QString name)
{
    if (m_wall)
        m_wall->name = name;
}

void WallListItem::OnWallNameDone()
{
    // the page writes a name once it is typed to its end, not at every key
    if (!m_wall || m_wall->name == m_savedName)
        return;
    // Set before the signal: editingFinished can come for Return and again when focus leaves, and
    // the second finds nothing changed.
    m_savedName = m_wall->name;
    emit onRename(WallId());
}
