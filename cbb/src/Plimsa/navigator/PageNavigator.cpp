/*
 * Provides a paging bar: total count, page size box, step buttons, a field for typing a page, and
 * page count. The model set by SetPagedModel owns the paging; the members here are a copy that
 * GetPageInfo refreshes and UpdatePageInfo displays. Step buttons and typed pages end in GotoPage,
 * while a new page size or item count ends in OnItemCountlChanged. Without a model these paths
 * leave the paging untouched. Signals go out after the model has been told of the change.
 */
#include "Plimsa/PageNavigator.h"

#include "Plimsa/ComboBox.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>

namespace ZODUD {
namespace {
constexpr char kContext[] = "PageNavigatorCtl";
constexpr int kBarHeight = 40;
constexpr int kSizeBoxWidth = 100;
constexpr int kCapacityBoxWidth = 60;
constexpr int kPageFieldMaxWidth = 60;
constexpr int kSpacerWidth = 106;
constexpr int kSpacerHeight = 20;
constexpr int kCapacityPageSize = 10;
const QList<int> kStandardSizes{10, 20, 50, 100, 200, 500, 1000};
const QList<int> kCapacitySizes{10, 20, 30, 40, 50};

QString Translate(const char* key)
{
    return QCoreApplication::translate(kContext, key);
}

// A translation without "%1" still shows the number after it.
QString WithNumber(const char* key, int number)
{
    const QString text = Translate(key);
    if (text.contains(QLatin1String("%1")))
        return text.arg(number);
    return QStringLiteral("%1 %2").arg(text).arg(number);
}

QToolButton* MakeStepButton(QWidget* parent, const char* name, const char* icon, const QString& fallback)
{
    // The icon is looked up in the style folder, with no separator added to the path; when the
    // file does not exist, the button shows the fallback text instead.
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    const QString path = DAVIrovude::GetStyleFolder() + QLatin1String(icon);
    if (QFile::exists(path))
        button->setIcon(QIcon(path));
    else
        button->setText(fallback);
    return button;
}
} // namespace

// Finds the choice for a page size, rounding down between two entries; choices must be in
// ascending order. With {10, 20, 50}, 5 gives {0, 10} as nothing smaller exists, 35 gives {1, 20},
// and 70 gives {-1, 70} because sizes above the last choice match nothing.
PageSizeSelection SelectPageSize(const QList<int>& choices, int pageSize)
{
    for (int i = 0; i < choices.size(); ++i) {
        const int a = choices.at(i);
        // 0 stands for "no next entry": no size above the last choice can be below it, so the loop
        // runs out.
        const int b = i + 1 < choices.size() ? choices.at(i + 1) : 0;
        if (pageSize < a || (pageSize > a && pageSize < b))
            return {i, a};
        if (pageSize == a)
            return {i, a};
        if (pageSize == b)
            return {i + 1, b};
    }
    return {-1, pageSize};
}

bool IsTypedPageAccepted(int page, int pageCount)
{
    return page >= 0 && page <= pageCount;
}

// The passed page size is matched to the box only after SetupUi has filled it.
PageNavigator::PageNavigator(QWidget* parent, int itemCount, int pageSize, int currentPage)
    : QWidget(parent), m_itemCount(itemCount), m_pageSize(pageSize), m_currentPage(currentPage)
{
    SetupUi();
    SelectPageSizeItem();
}

PageNavigator::~PageNavigator() = default;

void PageNavigator::SetupUi()
{
    setObjectName(QStringLiteral("PageNavigatorCtl"));
    lblTotalItem = new QLabel(Translate("TotalCount"), this);
    lblTotalItem->setObjectName(QStringLiteral("lblTotalItem"));
    cbCountPerPage = new ComboBox(this);
    cbCountPerPage->setObjectName(QStringLiteral("cbCountPerPage"));
    cbCountPerPage->setFrame(true);
    FillPageSizes(kStandardSizes);
    cbCountPerPage->setFixedWidth(kSizeBoxWidth);

    btnFirstPage =
        MakeStepButton(this, "btnFirstPage", "image/common/flip/firstnormal.png", QStringLiteral("|<"));
    btnPriPage = MakeStepButton(this, "btnPriPage", "image/common/flip/prenormal.png", QStringLiteral("<"));
    edtCurrentPage = new QLineEdit(this);
    edtCurrentPage->setObjectName(QStringLiteral("edtCurrentPage"));
    edtCurrentPage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edtCurrentPage->setMaximumWidth(kPageFieldMaxWidth);
    edtCurrentPage->setFrame(false);
    edtCurrentPage->setAlignment(Qt::AlignCenter);
    btnNextPage =
        MakeStepButton(this, "btnNextPage", "image/common/flip/nextnormal.png", QStringLiteral(">"));
    btnLastPage =
        MakeStepButton(this, "btnLastPage", "image/common/flip/lastnormal.png", QStringLiteral(">|"));
    m_lblTotalPage = new QLabel(this);
    m_lblTotalPage->setObjectName(QStringLiteral("m_lblTotalPage"));

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblTotalItem);
    layout->addWidget(cbCountPerPage);
    layout->addItem(
        new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(btnFirstPage);
    layout->addWidget(btnPriPage);
    layout->addWidget(edtCurrentPage);
    layout->addWidget(btnNextPage);
    layout->addWidget(btnLastPage);
    layout->addWidget(m_lblTotalPage);

    connect(btnFirstPage, &QToolButton::clicked, this, &PageNavigator::OnFirstPage);
    connect(btnPriPage, &QToolButton::clicked, this, &PageNavigator::OnPrePage);
    connect(btnNextPage, &QToolButton::clicked, this, &PageNavigator::OnNextPage);
    connect(btnLastPage, &QToolButton::clicked, this, &PageNavigator::OnLastPage);
    connect(edtCurrentPage, &QLineEdit::returnPressed, this, &PageNavigator::OnPageChanged);
    // currentIndexChanged is overloaded in Qt 5, so the int version has to be picked explicitly.
    connect(cbCountPerPage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageNavigator::OnPageCapcity);

    setFixedHeight(kBarHeight);
    UpdatePageInfo();
}

void PageNavigator::FillPageSizes(const QList<int>& sizes)
{
    // Refilling must not count as the operator's choice.
    const QSignalBlocker blocker(cbCountPerPage);
    // Adding the first item to an empty box makes it current, and clearing resets the index; both
    // would otherwise reach OnPageCapcity.
    cbCountPerPage->clear();
    for (int size : sizes) {
        const QByteArray text = QByteArray::number(size);
        // The shown text is a translation and may not be a plain number, so the size itself
        // travels as item data, which the other methods read.
        cbCountPerPage->addItem(Translate(text.constData()), size);
    }
}

void PageNavigator::SelectPageSizeItem()
{
    QList<int> choices;
    for (int i = 0; i < cbCountPerPage->count(); ++i)
        choices.append(cbCountPerPage->itemData(i).toInt());
    // A size between two choices is rounded down, and m_pageSize follows the box so that both
    // agree. A size above all choices leaves both as they are.
    const PageSizeSelection selection = SelectPageSize(choices, m_pageSize);
    if (selection.index >= 0) {
        // Without the blocker, setCurrentIndex would run OnPageCapcity, refreshing the model twice
        // and emitting SignalPageSizeChanged for a change the user did not make.
        const QSignalBlocker blocker(cbCountPerPage);
        cbCountPerPage->setCurrentIndex(selection.index);
        m_pageSize = selection.pageSize;
    }
    OnItemCountlChanged(m_itemCount);
}

void PageNavigator::SetPagedModel(VMSPagedFilterModel* model)
{
    // Only stores the pointer. The bar shows the model's figures after a later call that reads
    // them, such as InitPageCapacity or OnItemCountlChanged.
    m_model = model;
}

void PageNavigator::InitPageCapacity()
{
    FillPageSizes(kCapacitySizes);
    cbCountPerPage->setFixedWidth(kCapacityBoxWidth);
    // The refilled list starts with 10, the entry an emptied box selects by itself, so box and
    // page size agree without a call to SelectPageSizeItem.
    m_pageSize = kCapacityPageSize;
    if (m_model) {
        m_model->SetPageInfo(1, m_pageSize);
        GetPageInfo();
    }
    UpdatePageInfo();
}

// Every page change goes through here. The number is passed to the model as it is, so OnPrePage on
// page 1 asks for page 0. The filter is invalidated after the model has the new page, and only
// then are listeners told.
void PageNavigator::GotoPage(int p)
{
    if (!m_model)
        return;
    m_currentPage = p;
    m_model->Navigate2Page(VMSPagedFilterModel::NavGoto, m_currentPage, m_pageCount, m_pageSize, m_itemCount);
    m_model->invalidate();
    emit SignalPageChanged(m_pageCount, m_currentPage, m_pageSize);
    UpdatePageInfo();
}

void PageNavigator::OnFirstPage()
{
    // Page 1 does not depend on the counts, so GetPageInfo is not needed first as in the other
    // steps.
    if (m_model)
        GotoPage(1);
}

void PageNavigator::OnLastPage()
{
    if (!m_model)
        return;
    // The model may have changed since the bar was last updated, so the page count is fetched
    // before it is used as the target.
    GetPageInfo();
    GotoPage(m_pageCount);
}

void PageNavigator::OnPrePage()
{
    if (!m_model)
        return;
    GetPageInfo();
    GotoPage(m_currentPage - 1);
}

void PageNavigator::OnNextPage()
{
    if (!m_model)
        return;
    GetPageInfo();
    GotoPage(m_currentPage + 1);
}

void PageNavigator::OnPageCapcity(int cbindex)
{
    // A combo box reports -1 when nothing is selected, and that must not be read as a page size.
    if (cbindex < 0 || cbindex >= cbCountPerPage->count())
        return;
    m_pageSize = cbCountPerPage->itemData(cbindex).toInt();
    // The model is updated before the signal, so a listener that queries it sees the new size.
    OnItemCountlChanged(m_itemCount);
    emit SignalPageSizeChanged();
}

void PageNavigator::OnPageChanged()
{
    // toInt gives 0 for text that is not a number, and IsTypedPageAccepted lets 0 through. A
    // number above the page count is ignored and stays in the field.
    const int page = edtCurrentPage->text().trimmed().toInt();
    if (IsTypedPageAccepted(page, m_pageCount))
        GotoPage(page);
}

void PageNavigator::GetPageInfo()
{
    if (m_model)
        m_model->GetPageInfo(m_itemCount, m_pageCount, m_currentPage, m_pageSize);
}

void PageNavigator::UpdatePageInfo()
{
    lblTotalItem->setText(WithNumber("K4105_PgItems", m_itemCount));
    m_lblTotalPage->setText(WithNumber("K4104_PgTotal", m_pageCount));
    // setText does not emit returnPressed, so refreshing the field cannot start another page
    // change.
    edtCurrentPage->setText(QString::number(m_currentPage));
}

void PageNavigator::OnItemCountlChanged(int total)
{
    if (!m_model)
        return;
    // The page size must reach the model before invalidate, and the counts are read back only
    // after the filter has run with it.
    m_model->SetPageInfo(1, m_pageSize);
    m_model->invalidate();
    GetPageInfo();
    UpdatePageInfo();
}
} // namespace ZODUD
