/*
 * Builds one form for three modes and hides the fields a mode does not use: adding shows the name
 * and the dynamic flag, changing shows the name, maximum count and storage policy. For a change,
 * SetFaceListInfo fills the form first and marks it as editing; GetFaceListInfo then writes the
 * form into the caller's record. Hidden fields are still read there, so their initial values
 * matter.
 */
#include "face/database/AddFaceList.h"

#include "face/database/FaceText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AddFaceList::AddFaceList(int mode, QWidget* parent) : ZODUD::FrameLessDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("AddFaceList"));
    // the form, as the frame's content
    auto* main = new QWidget(GetMainWidget());
    main->setObjectName(QStringLiteral("AddFaceListClass"));
    auto* frame = new QVBoxLayout(GetMainWidget());
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(main);
    auto* form = new QGridLayout(main);
    form->setContentsMargins(11, 11, 11, 11);
    form->setSpacing(6);
    // label and field of a row share its width 3 to 7
    form->setColumnStretch(0, 3);
    form->setColumnStretch(1, 7);
    const auto label = [main](const char* name, const char* key) {
        auto* text = new QLabel(FaceTr(key), main);
        text->setObjectName(QString::fromLatin1(name));
        return text;
    };
    auto* labelName = label("labelName", "K0623_Name");
    m_name = new QLineEdit(main);
    m_name->setObjectName(QStringLiteral("lineEditName"));
    auto* labelMax = label("labelMaxCount", "K9661_Face_NumberofImage");
    m_maxCount = new QLineEdit(main);
    m_maxCount->setObjectName(QStringLiteral("lineEditMaxCount"));
    auto* labelStorage = label("label_storage", "K9662_Face_Storagefull");
    m_fullStorage = new QComboBox(main);
    m_fullStorage->setObjectName(QStringLiteral("cbxFullStorage"));
    // The item data is the policy number stored in FaceListInfo, so reading and selecting go by
    // this number and not by the entry's position.
    m_fullStorage->addItem(FaceTr("K6107_Overwrite"), 0);
    m_fullStorage->addItem(FaceTr("K9663_Face_Stop"), 1);
    m_dynamic = new QCheckBox(FaceTr("K9971_SetasDynamicLibrary"), main);
    m_dynamic->setObjectName(QStringLiteral("cbxIsDynamic"));
    m_autoImport = new QCheckBox(FaceTr("K10190_AutoImport"), main);
    m_autoImport->setObjectName(QStringLiteral("cbxIsAutoImportEnable"));
    m_tip = new QLabel(FaceTr("K10138_OneDynamicLibrary"), main);
    m_tip->setObjectName(QStringLiteral("labelTip"));
    m_tip->setWordWrap(true);
    form->addWidget(labelName, 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(labelMax, 1, 0);
    form->addWidget(m_maxCount, 1, 1);
    form->addWidget(labelStorage, 2, 0);
    form->addWidget(m_fullStorage, 2, 1);
    auto* boxes = new QHBoxLayout();
    boxes->addWidget(m_dynamic);
    boxes->addWidget(m_autoImport);
    form->addLayout(boxes, 3, 0, 1, 2);
    form->addWidget(m_tip, 4, 0, 1, 2);
    SetDefaultButton(ConfirmCancel);
    setMinimumSize(500, 250);
    // Both add modes count as adding; they differ only in whether the dynamic box can be ticked.
    const bool adding = mode != kModify;
    SetTitle(FaceTr(adding ? "K6972_AddFaceDB" : "K6970_ModifyFaceDB"));
    labelMax->setVisible(!adding);
    m_maxCount->setVisible(!adding);
    labelStorage->setVisible(!adding);
    m_fullStorage->setVisible(!adding);
    // auto import is switched from the tree's own icon; the dialog does not carry it
    m_autoImport->setVisible(false);
    m_dynamic->setVisible(adding);
    m_tip->setVisible(adding);
    // In kAddBesideDynamic the box remains visible above its tip but is greyed out.
    m_dynamic->setEnabled(mode == kAdd);
}

void AddFaceList::SetFaceListInfo(const FaceListInfo& info)
{
    // From here on GetFaceListInfo leaves the record's dynamic and auto-import flags alone, as the
    // form was never given their values.
    m_editing = true;
    m_name->setText(QString::fromStdString(info.name));
    m_maxCount->setText(QString::number(info.maxCount));
    // findData gives -1 for a policy the box does not offer, and the current entry then stays
    // selected.
    const int index = m_fullStorage->findData(info.fullPolicy);
    if (index >= 0)
        m_fullStorage->setCurrentIndex(index);
}

void AddFaceList::GetFaceListInfo(FaceListInfo& info) const
{
    info.name = m_name->text().toStdString();
    bool number = false;
    // An empty text or one like "12a" is not a number and gives 0. While adding, the hidden field
    // is empty, so a new database goes out with 0, and with the first policy entry, also 0.
    const int maxCount = m_maxCount->text().toInt(&number);
    info.maxCount = number ? maxCount : 0;
    info.fullPolicy = m_fullStorage->currentData().toInt();
    if (!m_editing) {
        // The mode is tested as well as the box, so the flag can be set in kAdd alone, whatever
        // the state of the disabled box.
        info.dynamic = m_dynamic->isChecked() && m_mode == kAdd;
        // The box is hidden and starts unticked, so a new database gets false here.
        info.autoImport = m_autoImport->isChecked();
    }
}
