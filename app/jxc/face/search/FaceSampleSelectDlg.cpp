/*
 * Lets the user pick sample pictures out of a device's face databases. Initialise needs the device
 * address set first: it opens the session and lists the databases, after which OnPictureSearch
 * asks for the matching entries, FetchAndShow downloads the pictures of one page and ShowPage
 * builds its cells. Device calls run on a worker that fills a shared Fetched, and the members are
 * updated from it only after the worker has returned. Ticking a cell copies its picture into the
 * list owned by the opener, so the choice survives page changes and new searches.
 */
#include "face/search/FaceSampleSelectDlg.h"

#include "base/OutsidePicture.h"
#include "ui_FaceSampleSelectDlg.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/pictureWidget.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kCellWidth = 135;
constexpr int kCellHeight = 200;
constexpr int kPictureHeight = 160;
constexpr int kSpacing = 6;

// Keys are looked up in the "QObject" context, not the class's own; a key without a translation is
// shown as it is.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QString EntryText(const FaceSearchDatabasePicture& entry)
{
    // The length is bounded by the field, which need not hold a terminator when it is full.
    return QString::fromUtf8(entry.text, static_cast<int>(strnlen(entry.text, sizeof(entry.text))));
}

// A page cell's picture, made by the worker that fetched it.
QImage Thumbnail(const QByteArray& picture)
{
    const QImage image =
        OutsidePicture::Decode(picture, QSize(kCellWidth, kPictureHeight), Qt::IgnoreAspectRatio);
    // Scales down only what still exceeds the cell on either side; a smaller picture, or a null
    // one with its zero size, passes unchanged.
    return image.width() > kCellWidth || image.height() > kPictureHeight
               ? image.scaled(kCellWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
               : image;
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

// m_ui goes last because ClearSearch still reaches the list widget through it.
FaceSampleSelectDlg::~FaceSampleSelectDlg()
{
    ClearSearch();
    CloseHandle();
    delete m_ui;
}

void FaceSampleSelectDlg::CloseHandle()
{
    // Drops only the dialog's share. The session is deleted when the last copy goes, so a worker
    // still using it keeps it alive.
    m_handle.reset();
}

void FaceSampleSelectDlg::Initialise()
{
    // Filling the box moves its current index; with signals blocked, OnComboBoxTypeChange does not
    // run halfway, and the name field is disabled by hand below to match "all".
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

    JXFACESEARCH handle = nullptr;
    // No handle is stored on failure, and with an empty m_handle OnPictureSearch does nothing but
    // flash the spinner.
    if (JXFaceSearchCreate(&handle, m_cgiUrl.GetBuffer()) != 0)
        return;
    m_handle.reset(handle, [](JXFACESEARCH h) { JXFaceSearchDelete(h); });
    // the device answers on a worker: the dialog is covered meanwhile
    auto fetched = std::make_shared<Fetched>();
    // The worker gets its own shares of the session and the result and touches no member, so it
    // does not depend on the dialog's lifetime.
    std::shared_ptr<JXFaceSearchHandle> session = m_handle;
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this,
        [session, fetched] {
            return fetched->result = JXFaceSearchDatabaseSearch(session.get(), &fetched->databases);
        },
        "ListDatabases");
    // With the dialog as context, the handler runs in its thread and is dropped when the dialog is
    // destroyed. It ignores the returned number, since the result is kept in fetched.
    if (busy)
        connect(busy, &ZODUD::BusyLoading::returned, this, [this, fetched](int) { ListDatabases(*fetched); });
}

void FaceSampleSelectDlg::ListDatabases(const Fetched& fetched)
{
    if (fetched.result != 0) {
        CloseHandle();
        return;
    }
    // A device without databases also loses its session, so a later search stops at its first
    // check.
    if (fetched.databases.count == 0) {
        CloseHandle();
        m_ui->listWidget->hide();
        m_ui->labelDataBaseNone->show();
        ZODUD::NotifierManager::instance().notify(QString(), Tr("K8319_NoFaceDatabase"), 0,
                                                  QStringLiteral("#"));
        return;
    }
    // At most four databases are listed, whatever count was reported. Each id is stored as item
    // data, from which OnPictureSearch builds the mask.
    for (uint32_t i = 0; i < fetched.databases.count && i < 4; ++i) {
        const auto& entry = fetched.databases.entries[i];
        m_ui->comboBoxFaceDatabase->addItem(
            QString::fromUtf8(entry.name, static_cast<int>(strnlen(entry.name, sizeof(entry.name)))),
            entry.id);
    }
    m_ui->comboBoxFaceDatabase->setCurrentIndex(0);
}

void FaceSampleSelectDlg::OnComboBoxTypeChange(int)
{
    // Compares the item's data, not its index: the name type is 3 but sits at index 1.
    m_ui->lineEditName->setEnabled(m_ui->comboBoxType->currentData().toInt() == kTypeName);
}

// Clearing the list destroys the visible cells, while the widgets in m_cache belong to the dialog
// and are deleted separately. The opener's samples are left alone.
void FaceSampleSelectDlg::ClearSearch()
{
    m_ui->listWidget->clear();
    m_pictures.clear();
    m_bytes.clear();
    m_thumbnails.clear();
    qDeleteAll(m_cache);
    m_cache.clear();
    m_count = 0;
    m_page = 0;
    m_pageCount = 0;
}

void FaceSampleSelectDlg::OnPictureSearch()
{
    if (!m_handle) {
        // nothing to ask: the spinner only flashes
        if (ZODUD::BusyLoading* busy = ZODUD::BusyLoading::animate(this))
            busy->Stop();
        return;
    }
    // Zeroed, so "all" sends an empty name and a copied name, being shorter than the field, stays
    // terminated.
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
    // Comes after every check: a refused condition leaves the previous results on screen.
    ClearSearch();
    auto fetched = std::make_shared<Fetched>();
    std::shared_ptr<JXFaceSearchHandle> session = m_handle;
    // Bit n stands for database n: id 3 gives 8. The unsigned literal keeps the shift for id 31
    // well defined.
    const uint32_t mask = 1U << databaseId;
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this,
        [session, fetched, mask, condition] {
            FaceSearchDatabasePicture* pictures = nullptr;
            int count = 0;
            fetched->result =
                JXFaceSearchDatabasePictureListSearch(session.get(), mask, &condition, &pictures, &count);
            // Copied into the vector so that the library's array can be freed right here, whether
            // or not the call succeeded.
            if (pictures && count > 0)
                fetched->pictures.assign(pictures, pictures + count);
            std::free(pictures);
            return fetched->result;
        },
        "PictureSearch");
    if (!busy)
        return;
    connect(busy, &ZODUD::BusyLoading::returned, this, [this, fetched](int) {
        if (fetched->result != 0)
            return;
        m_pictures = fetched->pictures;
        m_count = static_cast<int>(m_pictures.size());
        if (m_count <= 0) {
            ZODUD::MessageBox::Warning(this, QString(), Tr("K8321_NoMatchData"));
            return;
        }
        // Rounds up: 23 entries give (23 + 9) / 10 = 3 pages.
        m_pageCount = (m_count + kPageSize - 1) / kPageSize;
        m_ui->btnPre->setEnabled(false);
        m_ui->btnNext->setEnabled(m_count > kPageSize);
        // the spinner of the list's search goes first: one task at a time covers the dialog
        QTimer::singleShot(0, this, [this] { FetchAndShow(0); });
    });
}

// Asks only for pictures not held yet, so a page seen before opens without a download, and one
// that failed is tried again on the next visit.
void FaceSampleSelectDlg::FetchAndShow(int page)
{
    std::vector<int32_t> wanted;
    for (int i = page * kPageSize; i < (page + 1) * kPageSize && i < m_count; ++i)
        if (!m_bytes.contains(m_pictures[static_cast<size_t>(i)].id))
            wanted.push_back(m_pictures[static_cast<size_t>(i)].id);
    // Set before the fetch because ShowPage reads it once the worker returns.
    m_page = page;
    if (wanted.empty() || !m_handle) {
        ShowPage();
        return;
    }
    auto fetched = std::make_shared<Fetched>();
    std::shared_ptr<JXFaceSearchHandle> session = m_handle;
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this,
        [session, fetched, wanted] {
            // Pictures are fetched one after another; a failed one is skipped and the rest still
            // arrive, which is why the task returns 0.
            for (int32_t id : wanted) {
                uint8_t* bytes = nullptr;
                uint32_t size = 0;
                if (JXFaceSearchDatabaseGetPicture(session.get(), id, &bytes, &size) == 0) {
                    // The byte array takes a copy, so the fetched buffer can be freed at the end
                    // of each round.
                    const QByteArray picture(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
                    fetched->bytes.insert(id, picture);
                    fetched->thumbnails.insert(id, Thumbnail(picture));
                }
                std::free(bytes);
            }
            return 0;
        },
        "FetchPictures");
    if (!busy)
        return;
    connect(busy, &ZODUD::BusyLoading::returned, this, [this, fetched](int) {
        for (auto it = fetched->bytes.constBegin(); it != fetched->bytes.constEnd(); ++it)
            m_bytes.insert(it.key(), it.value());
        for (auto it = fetched->thumbnails.constBegin(); it != fetched->thumbnails.constEnd(); ++it)
            m_thumbnails.insert(it.key(), it.value());
        ShowPage();
    });
}

void FaceSampleSelectDlg::ShowPage()
{
    m_ui->labelPageNum->setText(QStringLiteral("%1/%2").arg(m_page + 1).arg(m_pageCount));
    m_ui->listWidget->clear();
    for (int i = m_page * kPageSize; i < (m_page + 1) * kPageSize && i < m_count; ++i) {
        const FaceSearchDatabasePicture& entry = m_pictures[static_cast<size_t>(i)];
        // Each picture has two widgets: a hidden one kept in m_cache for the whole search, and a
        // visible cell that lasts until the list is next cleared.
        pictureWidget* cached = m_cache.value(entry.id);
        if (!cached) {
            // a picture that could not be fetched is left out of its page
            if (!m_bytes.contains(entry.id))
                continue;
            cached = new pictureWidget(this);
            cached->hide();
            // The worker delivers a QImage because a QPixmap belongs to the GUI thread; the
            // conversion is done here, once per picture.
            cached->setPixmap(QPixmap::fromImage(m_thumbnails.value(entry.id)));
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
        // The list takes ownership of the cell and deletes it with the item.
        m_ui->listWidget->setItemWidget(item, cell);
        // A new cell knows nothing of earlier ticks, so they are restored from the opener's list
        // by picture id.
        if (m_samples) {
            for (const FaceSample* sample : *m_samples)
                if (sample->picId == entry.id)
                    cell->setChecked(true);
        }
        // Connected after the ticks are restored; otherwise setChecked could reach onCheckState
        // and add the same sample twice.
        connect(cell, &pictureWidget::checkState, this, &FaceSampleSelectDlg::onCheckState);
    }
}

void FaceSampleSelectDlg::OnNext()
{
    // Looks one page beyond the one being opened: with 25 entries, leaving page 0 tests 20 < 25
    // and keeps the button, leaving page 1 tests 30 < 25 and disables it.
    m_ui->btnNext->setEnabled((m_page + 2) * kPageSize < m_count);
    m_ui->btnPre->setEnabled(true);
    FetchAndShow(m_page + 1);
}

void FaceSampleSelectDlg::OnPre()
{
    const int page = qMax(0, m_page - 1);
    m_ui->btnPre->setEnabled(page > 0);
    m_ui->btnNext->setEnabled(true);
    FetchAndShow(page);
}

// Ticking appends a sample with its own copy of the bytes, unticking deletes it. When a tick is
// refused the cell is unticked again; should that come back here as Unchecked, the loop finds no
// sample with this id and removes nothing.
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
        // the whole picture was fetched for its page
        const QByteArray bytes = m_bytes.value(picId);
        if (bytes.isEmpty()) {
            cell->setChecked(false);
            return;
        }
        auto* sample = new FaceSample;
        sample->picId = picId;
        if (pixmap)
            sample->thumbnail = *pixmap;
        // Allocated with malloc because FaceSample frees it with free. A copy is needed since
        // m_bytes is emptied by the next search while the sample lives on.
        sample->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes.size())));
        if (!sample->data) {
            delete sample;
            cell->setChecked(false);
            return;
        }
        std::memcpy(sample->data, bytes.constData(), static_cast<size_t>(bytes.size()));
        sample->size = static_cast<uint32_t>(bytes.size());
        m_samples->append(sample);
    } else if (state == Qt::Unchecked) {
        for (int i = 0; i < m_samples->size(); ++i) {
            if (m_samples->at(i)->picId == picId) {
                // takeAt removes the pointer and keeps the order of the others; delete then frees
                // the sample with its bytes.
                delete m_samples->takeAt(i);
                break;
            }
        }
    }
}

void FaceSampleSelectDlg::OnConfirm()
{
    ZODUD::FrameLessDialog::OnConfirm();
}

void FaceSampleSelectDlg::OnCancel()
{
    // Frees every sample in the opener's list, including those it held before this dialog changed
    // it, so after a cancel the list is empty.
    if (m_samples)
        DeleteSamples(m_samples);
    ZODUD::FrameLessDialog::OnCancel();
}
