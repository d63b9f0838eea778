/*
 * Builds the control panel's widget tree in code: three groups of application buttons on the left,
 * a vertical line, and a column of maintenance buttons on the right. Small helpers make the
 * titles, lines, buttons and groups, and setupUi creates the groups with them, fills their rows,
 * puts the two sides together, sets the texts and connects named slots last. Everything it creates
 * hangs below the passed form through Qt parents and layouts, so nothing is deleted here. The
 * buttons get glyphs and object names but no captions, and no click is connected explicitly.
 */
#include "shell/controlpanel/PageControlPanelForm.h"

#include "Plimsa/Customization.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui {
namespace {
// Starting size of the form only; the layouts refit the content at any other size.
constexpr int kDesignWidth = 1516;
constexpr int kDesignHeight = 1013;
constexpr int kTitleMinHeight = 35;
constexpr int kTitlePointSize = 9;
constexpr int kTitleSpacing = 30;
constexpr int kButtonSpacing = 40;
constexpr int kRowSpacing = 20;
constexpr int kGeneralMaxHeight = 390;
constexpr int kSideMargin = 20;
constexpr int kMaintainTitleWidth = 200;
constexpr int kMaintainTitleHeight = 40;

// Fixed in both directions, so the gap neither grows nor shrinks with the window. The spacer has
// no parent; the layout that receives it through addItem owns it.
QSpacerItem* FixedSpacer(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Lines in the theme's border colour, not the bright default of a sunken frame.
void SubtleLine(QFrame* line)
{
    // A plain frame is drawn in the widget's foreground colour, which is what lets the color rule
    // below take effect. Sunken and raised frames are drawn from the palette's light and dark
    // shades instead.
    line->setFrameShadow(QFrame::Plain);
    // The colour is read once and written into the sheet as text, so a line keeps it until this
    // runs again. name() gives #rrggbb without alpha: the grey passed here would become
    // "color:#454545;".
    const QColor color =
        ZODUD::Customization().GetUxColor(QStringLiteral("UX_WidgetBorder"), QColor(0x45, 0x45, 0x45));
    // The program's sheet sets every widget's text colour; the line's own sheet wins over it.
    line->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
}

// Starts from the label's current font and changes only size and weight, so the family stays. The
// text stays empty until retranslateUi sets it.
QLabel* MakeTitle(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(kTitleMinHeight);
    QFont font = label->font();
    font.setPointSize(kTitlePointSize);
    font.setBold(false);
    label->setFont(font);
    return label;
}

// The fixed height of one pixel keeps the line thin even though the title beside it is at least 35
// high.
QFrame* MakeLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    SubtleLine(line);
    return line;
}

constexpr int kBarWidth = 180;
constexpr int kBarHeight = 36;

// The name becomes the Qt object name, which connectSlotsByName works on. Each caller passes the
// member's own spelling, so a renamed button needs both places changed.
NavigationButton* MakeButton(QWidget* parent, const char* name, NavigationButton::Glyph glyph)
{
    auto* button = new NavigationButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetGlyph(glyph);
    return button;
}

// A maintenance button: at least 180 x 36, 36 high.
NavigationButtonH* MakeBar(QWidget* parent, const char* name, NavigationButton::Glyph glyph)
{
    // The width is only a minimum and may grow with the column, while setFixedHeight pins minimum
    // and maximum height to 36.
    auto* button = new NavigationButtonH(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(kBarWidth, kBarHeight);
    button->setFixedHeight(kBarHeight);
    button->SetGlyph(glyph);
    return button;
}

// A group: title row (label, line) over a row of buttons that ends in an expanding spacer.
QWidget* MakeGroup(QWidget* parent, const char* name, QLabel*& title, const char* titleName, QFrame*& line,
                   const char* lineName, QHBoxLayout*& row)
{
    // Hands back the title, line and button row through the reference parameters and returns the
    // group widget. The row comes back empty: setupUi adds the buttons first and the stretch after
    // them, because both calls append.
    auto* group = new QWidget(parent);
    group->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    // Both rows are made without a parent; the addLayout calls below hand them to the group's
    // layout.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(kTitleSpacing);
    title = MakeTitle(group, titleName);
    line = MakeLine(group, lineName);
    titleRow->addWidget(title);
    // Stretch 1 against the title's 0 gives the line the width that the title leaves over.
    titleRow->addWidget(line, 1);
    row = new QHBoxLayout;
    row->setSpacing(kButtonSpacing);
    layout->addLayout(titleRow);
    layout->addLayout(row);
    return group;
}
} // namespace

// Expects a non-null form that has no layout yet, and is meant to run once per form, before
// retranslateUi or any use of the members.
void PageControlPanel::setupUi(QWidget* form)
{
    // A name the caller has already given to the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("PageControlPanel"));
    form->resize(kDesignWidth, kDesignHeight);

    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* widget_main = new QWidget(form);
    widget_main->setObjectName(QStringLiteral("widget_main"));
    outer->addWidget(widget_main);
    horizontalLayout_main = new QHBoxLayout(widget_main);
    horizontalLayout_main->setObjectName(QStringLiteral("horizontalLayout_main"));

    widget_left = new QWidget(widget_main);
    widget_left->setObjectName(QStringLiteral("widget_left"));
    verticalLayout_left = new QVBoxLayout(widget_left);
    verticalLayout_left->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    verticalLayout_left->setSpacing(kRowSpacing);

    // One variable serves all three groups, since each MakeGroup call points it at a new row. A
    // group's buttons and stretch must therefore be added before the next call, or they land in
    // the wrong group.
    QHBoxLayout* row = nullptr;
    widget_preview =
        MakeGroup(widget_left, "widget_preview", label_preview, "label_preview", line_1, "line_1", row);
    // Saved because row is overwritten by the next group. The other two rows are not kept in
    // members.
    horizontalLayout_preview = row;
    row->setObjectName(QStringLiteral("horizontalLayout_preview"));
    pageAddViewButtion = MakeButton(widget_preview, "pageAddViewButtion", NavigationButton::GlyphAdd);
    alarmPopupButton = MakeButton(widget_preview, "alarmPopupButton", NavigationButton::GlyphPopup);
    row->addWidget(pageAddViewButtion);
    row->addWidget(alarmPopupButton);
    // Takes the spare width so that the buttons stay at the left. It sits at index 2 behind the
    // two buttons: a button appended later with addWidget would land to its right, while
    // insertWidget(2, ...) puts it directly before the stretch.
    row->addStretch(1);

    widget_generalapp = MakeGroup(widget_left, "widget_generalapp", label_generalapp, "label_generalapp",
                                  line_2, "line_2", row);
    // Only this group has an upper height limit.
    widget_generalapp->setMaximumHeight(kGeneralMaxHeight);
    pagePlaybackButton = MakeButton(widget_generalapp, "pagePlaybackButton", NavigationButton::GlyphPlayback);
    pageEMMapButton = MakeButton(widget_generalapp, "pageEMMapButton", NavigationButton::GlyphEMap);
    pageEventCenterButton =
        MakeButton(widget_generalapp, "pageEventCenterButton", NavigationButton::GlyphAlarm);
    pageMonitorProject = MakeButton(widget_generalapp, "pageMonitorProject", NavigationButton::GlyphTour);
    pageBroadcastButton =
        MakeButton(widget_generalapp, "pageBroadcastButton", NavigationButton::GlyphBroadcast);
    pageVideoWallButton =
        MakeButton(widget_generalapp, "pageVideoWallButton", NavigationButton::GlyphVideoWall);
    // The order in this list is the order on screen, from left to right.
    for (NavigationButton* button : {pagePlaybackButton, pageEMMapButton, pageEventCenterButton,
                                     pageMonitorProject, pageBroadcastButton, pageVideoWallButton})
        row->addWidget(button);
    row->addStretch(1);

    widget_smartapp =
        MakeGroup(widget_left, "widget_smartapp", label_smartapp, "label_smartapp", line_3, "line_3", row);
    pageFaceSmartButton = MakeButton(widget_smartapp, "pageFaceSmartButton", NavigationButton::GlyphFace);
    pageSmartHumanShape = MakeButton(widget_smartapp, "pageSmartHumanShape", NavigationButton::GlyphDetect);
    pageSmartLPR = MakeButton(widget_smartapp, "pageSmartLPR", NavigationButton::GlyphPlate);
    pageFaceSearchButton = MakeButton(widget_smartapp, "pageFaceSearchButton", NavigationButton::GlyphSearch);
    pagePeopleCounting = MakeButton(widget_smartapp, "pagePeopleCounting", NavigationButton::GlyphCounting);
    for (NavigationButton* button :
         {pageFaceSmartButton, pageSmartHumanShape, pageSmartLPR, pageFaceSearchButton, pagePeopleCounting})
        row->addWidget(button);
    row->addStretch(1);

    // The groups appear from top to bottom in the order added here, below a fixed gap of 50. The
    // expanding spacer at the end takes up spare height beneath them.
    verticalLayout_left->addItem(FixedSpacer(20, 50));
    verticalLayout_left->addWidget(widget_preview);
    verticalLayout_left->addWidget(widget_generalapp);
    verticalLayout_left->addWidget(widget_smartapp);
    verticalLayout_left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    widget_separator = new QFrame(widget_main);
    widget_separator->setObjectName(QStringLiteral("widget_separator"));
    widget_separator->setFrameShape(QFrame::VLine);
    widget_separator->setFixedWidth(1);
    SubtleLine(widget_separator);

    widget_right = new QWidget(widget_main);
    widget_right->setObjectName(QStringLiteral("widget_right"));
    verticalLayout_right = new QVBoxLayout(widget_right);
    verticalLayout_right->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    verticalLayout_right->setSpacing(kRowSpacing);
    label_maintain = MakeTitle(widget_right, "label_maintain");
    // Replaces the minimum height of 35 from MakeTitle with 40. With the two side margins of 20,
    // the width of 200 keeps the right column at least 240 wide.
    label_maintain->setMinimumSize(kMaintainTitleWidth, kMaintainTitleHeight);
    pageDevicemanageButton = MakeBar(widget_right, "pageDevicemanageButton", NavigationButton::GlyphDevice);
    pageUsermanageButton = MakeBar(widget_right, "pageUsermanageButton", NavigationButton::GlyphUser);
    pageConfigurationButton =
        MakeBar(widget_right, "pageConfigurationButton", NavigationButton::GlyphSettings);
    pageAlarmmanagerButton = MakeBar(widget_right, "pageAlarmmanagerButton", NavigationButton::GlyphRules);
    pageRecordbackupconfigButton =
        MakeBar(widget_right, "pageRecordbackupconfigButton", NavigationButton::GlyphRecord);
    pageAlarmlogseachButton = MakeBar(widget_right, "pageAlarmlogseachButton", NavigationButton::GlyphLog);
    verticalLayout_right->addItem(FixedSpacer(20, 50));
    verticalLayout_right->addWidget(label_maintain);
    // List order is the order from top to bottom. With a height of 36 and a spacing of 20, each
    // button starts 56 below the one before it.
    for (NavigationButton* button :
         {pageDevicemanageButton, pageUsermanageButton, pageConfigurationButton, pageAlarmmanagerButton,
          pageRecordbackupconfigButton, pageAlarmlogseachButton})
        verticalLayout_right->addWidget(button);
    verticalLayout_right->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Only the left side has a stretch factor, so it takes the extra width when the window grows,
    // while the separator stays one pixel wide.
    horizontalLayout_main->addWidget(widget_left, 1);
    horizontalLayout_main->addWidget(widget_separator);
    horizontalLayout_main->addWidget(widget_right);
    horizontalLayout_main->addItem(FixedSpacer(40, 20));

    // Must follow the creation of all four labels, whose pointers are null until then.
    retranslateUi(form);
    // Comes last because it searches the form's existing children by object name. It connects
    // slots of the form named on_<object name>_<signal name>; a child created later would not be
    // found.
    QMetaObject::connectSlotsByName(form);
}

// Sets the window title and the four headings from fixed literals, replacing whatever text they
// hold. It can be called again at any time after setupUi.
void PageControlPanel::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QStringLiteral("Form"));
    label_preview->setText(QStringLiteral("OperationAndControl"));
    label_generalapp->setText(QStringLiteral("MaintenanceAndManagement"));
    label_smartapp->setText(QStringLiteral("ApplicationManager"));
    label_maintain->setText(QStringLiteral("MaintenanceAndManagement"));
}
} // namespace Ui
