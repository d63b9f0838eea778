#include "face/search/FaceSampleSelectDlg.h"

#include "ui_FaceSampleSelectDlg.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/pictureWidget.h"

#include <QCoreApplication>
#include <QListWidgetItem>

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kCellWidth = 135;
constexpr int kCellHeight = 200;
constexpr int kPictureHeight = 160;
constexpr int kSpacing = 6;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QString EntryText(const FaceSearchDatabasePicture& entry)
{
    return QString::fromUtf8(entry.text, static_cast<int>(strnlen(entry.text, sizeof(entry.text))));
}
} // namespace

FaceSampleSelectDlg::FaceSampleSelectDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::facesampleselectdlg)
{
    setObjectName(QStringLiteral("FaceSampleSelectDlg"));
    auto* form = new QWidget;
    m_ui->setupUi(form);
    m_ui->labelFaceDatabase->setText(Tr("K7018_FaceDatabase"));
    m_ui->labelType->setText(Tr("K2211_HvType"));
    m_ui->btnSearch->setText(Tr("K3916_Search"));
    m_ui->labelDataBaseNone->setText(Tr("K8319_NoFaceDatabase"));
    m_ui->labelDataBaseNone->hide();
    m_ui->btnPre->setText(Tr("K4107_PgPrevious"));
    m_ui->btnNext->setText(Tr("K4101_PgNext"));
    m_ui->btnPre->setEnabled(false);
    m_ui->btnNext->setEnabled(false);
    SetMainWidget(form);
    SetTitle(Tr("K8328_FaceDBSample"));
    SetDefaultButton(ConfirmCancel);
    setFixedSize(kWidth, kHeight);
    connect(m_ui->btnSearch, &QPushButton::clicked, this, &FaceSampleSelectDlg::OnPictureSearch);
    connect(m_ui->btnNext, &QPushButton::clicked, this, &FaceSampleSelectDlg::OnNext);
    connect(m_ui->btnPre, &QPushButton::clicked, this, &FaceSampleSelectDlg::OnPre);
    connect(m_ui->comboBoxType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FaceSampleSelectDlg::OnComboBoxTypeChange);
}

FaceSampleSelectDlg::~FaceSampleSelectDlg()
{
    ClearSearch();
    CloseHandle();
    delete m_ui;
}

void FaceSampleSelectDlg::CloseHandle()
{
    if (m_handle)
        JXFaceSearchDelete(m_handle);
    m_handle = nullptr;
}

void FaceSampleSelectDlg::Initialise()
{
    m_ui->comboBoxType->blockSignals(true);
    m_ui->comboBoxType->clear();
    m_ui->comboBoxType->addItem(Tr("K0019_All"), kTypeAll);
    m_ui->comboBoxType->addItem(Tr("K0623_Name"), kTypeName);
    m_ui->comboBoxType->setCurrentIndex(0);
    m_ui->comboBoxType->blockSignals(false);
    m_ui->lineEditName->setCharLength(kNameBytes);
    m_ui->lineEditName->setEnabled(false);
    QListWidget* list = m_ui->listWidget;
    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setIconSize(QSize(kCellWidth, kCellHeight));
    list->setSpacing(kSpacing);
    m_ui->btnPre->setEnabled(false);
    m_ui->btnNext->setEnabled(false);

    if (JXFaceSearchCreate(&m_handle, m_cgiUrl.toUtf8().constData()) != 0) {
        m_handle = nullptr;
        return;
    }
    FaceSearchDatabaseList databases{};
    if (JXFaceSearchDatabaseSearch(m_handle, &databases) != 0) {
        CloseHandle();
        return;
    }
    if (databases.count == 0) {
        CloseHandle();
        m_ui->listWidget->hide();
        m_ui->labelDataBaseNone->show();
        ZODUD::NotifierManager::instance().notify(QString(), Tr("K8319_NoFaceDatabase"), 0,
                                                  QStringLiteral("#"));
        return;
    }
    for (uint32_t i = 0; i < databases.count && i < 4; ++i) {
        const auto& entry = databases.entries[i];
        m_ui->comboBoxFaceDatabase->addItem(
            QString::fromUtf8(entry.name, static_cast<int>(strnlen(entry.name, sizeof(entry.name)))),
            entry.id);
    }
    m_ui->comboBoxFaceDatabase->setCurrentIndex(0);
}

void FaceSampleSelectDlg::OnComboBoxTypeChange(int)
{
    m_ui->lineEditName->setEnabled(m_ui->comboBoxType->currentData().toInt() == kTypeName);
}

void FaceSampleSelectDlg::ClearSearch()
{
    m_ui->listWidget->clear();
    std::free(m_pictures);
    m_pictures = nullptr;
    qDeleteAll(m_cache);
    m_cache.clear();
    m_count = 0;
    m_page = 0;
    m_pageCount = 0;
}

void FaceSampleSelectDlg::OnPictureSearch()
{
    if (!m_handle)
        return;
    FaceSearchDatabaseCondition condition{};
    if (m_ui->comboBoxType->currentData().toInt() == kTypeName) {
        const QByteArray name = m_ui->lineEditName->text().toUtf8();
        if (name.isEmpty()) {
            ZODUD::MessageBox::Warning(this, QString(), Tr("K8320_MsgNameEmpy"));
            return;
        }
        // the field holds 62 bytes and its terminator: a longer name is refused, not cut
        if (name.size() >= static_cast<int>(sizeof(condition.name))) {
            ZODUD::MessageBox::Warning(this, QString(), Tr("K8334_NameTooLong"));
            return;
        }
        std::memcpy(condition.name, name.constData(), static_cast<size_t>(name.size()));
    }
    const int databaseId = m_ui->comboBoxFaceDatabase->currentData().toInt();
    // one 32-bit mask: database 33 would search database 1
    if (databaseId < 0 || databaseId > kMaxDatabaseId) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K8333_FaceDatabaseIdLimit"));
        return;
    }
    ClearSearch();
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::animate(this);
    FaceSearchDatabasePicture* pictures = nullptr;
    int count = 0;
    const int rc =
        JXFaceSearchDatabasePictureListSearch(m_handle, 1U << databaseId, &condition, &pictures, &count);
    if (busy)
        busy->Stop();
    if (rc != 0)
        return;
    m_pictures = pictures;
    m_count = count;
    if (count <= 0) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K8321_NoMatchData"));
        return;
    }
    m_pageCount = (count + kPageSize - 1) / kPageSize;
    ShowPage();
    m_ui->btnPre->setEnabled(false);
    m_ui->btnNext->setEnabled(count > kPageSize);
}

void FaceSampleSelectDlg::ShowPage()
{
    m_ui->labelPageNum->setText(QStringLiteral("%1/%2").arg(m_page + 1).arg(m_pageCount));
    m_ui->listWidget->clear();
    for (int i = m_page * kPageSize; i < (m_page + 1) * kPageSize && i < m_count; ++i) {
        const FaceSearchDatabasePicture& entry = m_pictures[i];
        pictureWidget* cached = m_cache.value(entry.id);
        if (!cached) {
            uint8_t* bytes = nullptr;
            uint32_t size = 0;
            if (JXFaceSearchDatabaseGetPicture(m_handle, entry.id, &bytes, &size) != 0)
                continue;
            QPixmap picture;
            picture.loadFromData(bytes, size);
            std::free(bytes);
            if (picture.width() > kCellWidth || picture.height() > kPictureHeight)
                picture =
                    picture.scaled(kCellWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            cached = new pictureWidget(this);
            cached->hide();
            cached->setPixmap(picture);
            cached->setInfo(EntryText(entry));
            cached->select(true);
            cached->setPicId(entry.id);
            m_cache.insert(entry.id, cached);
        }
        auto* item = new QListWidgetItem(m_ui->listWidget);
        item->setSizeHint(QSize(kCellWidth, kCellHeight));
        auto* cell = new pictureWidget;
        cell->setPictureSize(QSize(kCellWidth, kPictureHeight));
        cell->setPixmap(cached->getPixmap());
        cell->setInfo(cached->getInfo());
        cell->select(true);
        cell->setPicId(entry.id);
        m_ui->listWidget->setItemWidget(item, cell);
        if (m_samples) {
            for (const FaceSample* sample : *m_samples)
                if (sample->picId == entry.id)
                    cell->setChecked(true);
        }
        connect(cell, &pictureWidget::checkState, this, &FaceSampleSelectDlg::onCheckState);
    }
}

void FaceSampleSelectDlg::OnNext()
{
    ++m_page;
    ShowPage();
    m_ui->btnNext->setEnabled((m_page + 1) * kPageSize < m_count);
    m_ui->btnPre->setEnabled(true);
}

void FaceSampleSelectDlg::OnPre()
{
    m_page = qMax(0, m_page - 1);
    ShowPage();
    m_ui->btnPre->setEnabled(m_page > 0);
    m_ui->btnNext->setEnabled(true);
}

void FaceSampleSelectDlg::onCheckState(int picId, int state, QPixmap* pixmap, pictureWidget* cell)
{
    if (!m_samples)
        return;
    if (state == Qt::Checked) {
        if (m_samples->size() >= kMaxSamples) {
            ZODUD::MessageBox::Warning(this, QString(), Tr("K8322_MaxFivePictures"));
            cell->setChecked(false);
            return;
        }
        auto* sample = new FaceSample;
        sample->picId = picId;
        if (pixmap)
            sample->thumbnail = *pixmap;
        if (!m_handle || JXFaceSearchDatabaseGetPicture(m_handle, picId, &sample->data, &sample->size) != 0) {
            delete sample;
            cell->setChecked(false);
            return;
        }
        m_samples->append(sample);
    } else if (state == Qt::Unchecked) {
        for (int i = 0; i < m_samples->size(); ++i) {
            if (m_samples->at(i)->picId == picId) {
                delete m_samples->takeAt(i);
                break;
            }
        }
    }
}

void FaceSampleSelectDlg::OnCancel()
{
    if (m_samples)
        DeleteSamples(m_samples);
    ZODUD::FrameLessDialog::OnCancel();
}
