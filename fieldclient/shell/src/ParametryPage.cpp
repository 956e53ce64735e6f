/*
 * Builds the terminal's settings page of two tabs and keeps its widgets in step with the stored
 * options. restoreOptions reads a TerminalOptions and setOptions shows it; after that a user's
 * change runs through optionChanged to storeOptions, which collects the whole set with options()
 * and writes it. showingOptions_ blocks that path while showOptions fills the widgets, so a
 * half-filled page is not written. The language, the date of the last total synchronisation and
 * the test mode have handlers of their own beside the plain store. The sheets must be built before
 * the page is filled or its store connections are made.
 */
#include "vtx/fieldclient/ParametryPage.h"

#include "vtx/core/FolderEdit.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/fieldclient/ColorBox.h"
#include "vtx/fieldclient/DataVersion.h"
#include "vtx/fieldclient/NastaveniSpojeni.h"
#include "vtx/fieldclient/RadioGroup.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"
#include "vtx/translations/MessageTable.h"
#include "vtx/translations/StoredLanguage.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");
// Text colours that setTestMode gives the Parametry heading: grey while the mode is off, red while
// it is on.
const QColor kTestModeOff{0xA0, 0xA0, 0xA4};
const QColor kTestModeOn{0xFF, 0x00, 0x00};

template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QCheckBox* checkBox(const QString& name, const QString& text, QWidget* parent) {
    return named(new QCheckBox(text, parent), name);
}

QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* label = named(new QLabel(parent), name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Serves both the minutes and the days. QSpinBox clamps to its range, so a stored 2000 shows as
// 1440, and options() then returns 1440 at the next store.
QSpinBox* rangeSpin(const QString& name, QWidget* parent) {
    auto* spin = named(new QSpinBox(parent), name);
    spin->setRange(0, 1440);
    spin->setKeyboardTracking(false); // one change when typing ends, not one per digit
    spin->setMinimumWidth(90);
    return spin;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

// MenuButtonPopup keeps the button's own click and opens the menu from a separate arrow. setMenu
// does not take ownership, so the callers give the menu a parent.
void withMenu(QToolButton* button, QMenu* menu) {
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace

ParametryPage::ParametryPage(const QString& programKey, const Clock& clock, QWidget* parent)
    : QWidget(parent), programKey_(programKey), clock_(clock) {
    setObjectName(QStringLiteral("TabParametry"));
    setWindowTitle(QStringLiteral("Ostatní"));
    PageControlParametry = named(new QTabWidget(this), QStringLiteral("PageControlParametry"));
    TabSheet9 = buildTabSheet9();
    TabSheet12 = buildTabSheet12();
    PageControlParametry->addTab(TabSheet9, QStringLiteral("Parametry"));
    PageControlParametry->addTab(TabSheet12, QStringLiteral("Parametry II"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControlParametry);
    // Both watched widgets exist only after the sheets are built; eventFilter uses them to notice
    // the first tab being shown and the heading being double-clicked.
    TabSheet9->installEventFilter(this);
    Parametry->installEventFilter(this);
    // Fills the page with the defaults before storeEveryChange connects anything. setTestMode and
    // setLastTotalSynch call optionChanged directly even so, and only showingOptions_ keeps these
    // defaults from overwriting the stored options.
    showOptions(TerminalOptions{});
    // Connected only now: building the page must not change the active language.
    connect(Lang, &RadioGroup::itemIndexChanged, this, &ParametryPage::LangPropertiesChange);
    storeEveryChange();
}

// Runs last in the constructor, since it connects widgets that must already exist. Slots run in
// the order they were connected, so LangPropertiesChange and AutoSynchDnyPropertiesChange have
// done their part before optionChanged stores the page.
void ParametryPage::storeEveryChange() {
    for (RadioGroup* group : {paramCtecka, rgOnlineSynch, Lang})
        connect(group, &RadioGroup::itemIndexChanged, this, &ParametryPage::optionChanged);
    for (core::FolderEdit* folder : {WebcamAppPath, CameraAppPath, CameraFileDir})
        connect(folder, &core::FolderEdit::pathEdited, this, &ParametryPage::optionChanged);
    // The two sources exclude each other, so a switch toggles both and stores the page twice.
    for (QAction* source : {video0, video1})
        connect(source, &QAction::toggled, this, &ParametryPage::optionChanged);
    // Finds the check boxes of both sheets, so a new one is connected without a line here. It
    // still needs one in options() and one in showOptions, or its value is lost.
    for (QCheckBox* option : findChildren<QCheckBox*>())
        connect(option, &QCheckBox::toggled, this, &ParametryPage::optionChanged);
    for (QSpinBox* spin : {AutoSynchMin, AutoSynchDny})
        connect(spin, &QSpinBox::valueChanged, this, &ParametryPage::optionChanged);
    // editingFinished stores once when the typing ends, where textEdited would write the options
    // at each character.
    connect(TabTipCommand, &QLineEdit::editingFinished, this, &ParametryPage::optionChanged);
    connect(ColorMainMenu, &ColorBox::colorValueChanged, this, &ParametryPage::optionChanged);
}

void ParametryPage::optionChanged() {
    // A terminal that loses its power keeps what was set up to that moment.
    if (!showingOptions_)
        storeOptions();
}

// The sheet starts without a parent; addTab in the constructor takes it over. The layouts made
// here are owned through the sheet's grid once they are added.
QWidget* ParametryPage::buildTabSheet9() {
    auto* sheet = named(new QWidget, QStringLiteral("TabSheet9"));

    Parametry = named(new QLabel(QStringLiteral("Parametry"), sheet), QStringLiteral("Parametry"));
    QFont heading = Parametry->font();
    heading.setBold(true);
    // Relative to the label's own font: 10 points become 13.
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    Parametry->setFont(heading);

    paramCtecka = new RadioGroup(
        QStringLiteral("paramCtecka"), QStringLiteral("čtečka čárových kódů"),
        {QStringLiteral("webcam"), QStringLiteral("čtečka"), QStringLiteral("čtečka bluetooth")}, 1, sheet);
    WebcamAppPath = new core::FolderEdit(QStringLiteral("WebcamAppPath"), sheet);
    auto* pmWebcamZdroj = named(new QMenu(WebcamAppPath), QStringLiteral("pmWebcamZdroj"));
    video0 = named(pmWebcamZdroj->addAction(QStringLiteral("video0")), QStringLiteral("video0"));
    video1 = named(pmWebcamZdroj->addAction(QStringLiteral("video1")), QStringLiteral("video1"));
    // A QActionGroup is exclusive by default, so checking video1 unchecks video0. If stored
    // options name both, showOptions sets video1 last and it wins.
    auto* videoSource = new QActionGroup(pmWebcamZdroj);
    for (QAction* source : {video0, video1}) {
        source->setCheckable(true);
        videoSource->addAction(source);
    }
    withMenu(WebcamAppPath->button, pmWebcamZdroj);
    ParamAutoCteckaZapis = checkBox(QStringLiteral("ParamAutoCteckaZapis"),
                                    QStringLiteral("automaticky spustit čtečku při zápisech"), sheet);
    ParamPrihlCtecka =
        checkBox(QStringLiteral("ParamPrihlCtecka"), QStringLiteral("přihlašování čárovým kódem"), sheet);
    CameraAppPath = new core::FolderEdit(QStringLiteral("CameraAppPath"), sheet);
    CameraFileDir = new core::FolderEdit(QStringLiteral("CameraFileDir"), sheet);
    ParamHierStroje = checkBox(QStringLiteral("ParamHierStroje"),
                               QStringLiteral("ruční výběr stroje z hierarchického seznamu"), sheet);
    ParamUisJePracovnik = checkBox(QStringLiteral("ParamUisJePracovnik"),
                                   QStringLiteral("přihlášený uživatel = pracovník při zápisu práce"), sheet);
    rgOnlineSynch = new RadioGroup(QStringLiteral("rgOnlineSynch"), QStringLiteral("online synchronizace"),
                                   {QStringLiteral("vždy synchronizovat (když jsem online)"),
                                    QStringLiteral("nikdy nesynchronizovat"), QStringLiteral("dotázat se")},
                                   1, sheet);
    lVerze = valueLabel(QStringLiteral("lVerze"), sheet);
    lDatVerze = valueLabel(QStringLiteral("lDatVerze"), sheet);
    VTXdb = valueLabel(QStringLiteral("VTXdb"), sheet);
    VTXadrkod = valueLabel(QStringLiteral("VTXadrkod"), sheet);
    OsobniOprava = named(new QLineEdit(sheet), QStringLiteral("OsobniOprava"));
    OsobniOprava->setReadOnly(true);

    auto* devices = new QFormLayout;
    devices->setVerticalSpacing(10);
    devices->setHorizontalSpacing(16); // the labels keep clear of their inputs
    devices->addRow(paramCtecka);
    devices->addRow(QStringLiteral("čtečka"), WebcamAppPath);
    devices->addRow(ParamAutoCteckaZapis);
    devices->addRow(ParamPrihlCtecka);
    devices->addRow(QStringLiteral("fotoaparát.lnk"), CameraAppPath);
    devices->addRow(QStringLiteral("fotky"), CameraFileDir);

    auto* version = new QHBoxLayout;
    version->setSpacing(16);
    version->addWidget(lVerze);
    version->addWidget(lDatVerze);
    version->addStretch();
    auto* database = new QHBoxLayout;
    database->addWidget(VTXdb);
    database->addSpacing(24);
    database->addWidget(VTXadrkod);
    database->addStretch();
    auto* work = new QFormLayout;
    work->setVerticalSpacing(10);
    work->setHorizontalSpacing(16);
    work->addRow(ParamHierStroje);
    work->addRow(ParamUisJePracovnik);
    work->addRow(rgOnlineSynch);
    work->addRow(QStringLiteral("verze :"), version);
    work->addRow(QStringLiteral("VTX DB :"), database);
    work->addRow(QStringLiteral("Osobní oprava"), OsobniOprava);

    auto* layout = new QGridLayout(sheet);
    layout->setHorizontalSpacing(32);
    layout->addWidget(Parametry, 0, 0, 1, 2);
    layout->addLayout(devices, 1, 0);
    layout->addLayout(work, 1, 1);
    // The empty third row takes the spare height, which keeps both columns at the top.
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return sheet;
}

// Adds a check box to GroupBox7, which must exist by then, and reports each toggle with the name
// of the menu part it controls: unticking ParamMenuHlas emits "GroupHlas" and false. The name is
// captured by value because the lambda outlives the call.
QCheckBox* ParametryPage::menuOption(const QString& name, const QString& text, const QString& shows) {
    QCheckBox* option = checkBox(name, text, GroupBox7);
    connect(option, &QCheckBox::toggled, this,
            [this, shows](bool checked) { emit menuGroupVisibilityChanged(shows, checked); });
    return option;
}

QWidget* ParametryPage::buildTabSheet12() {
    auto* sheet = named(new QWidget, QStringLiteral("TabSheet12"));

    // The order of the items is fixed: LangPropertiesChange takes the index plus one as the
    // language number, and the index is what gets stored.
    Lang = new RadioGroup(QStringLiteral("Lang"), QStringLiteral("jazyk"),
                          {QStringLiteral("CZ"), QStringLiteral("EN"), QStringLiteral("RO")}, 3, sheet);

    GroupAutoSynch = named(new QGroupBox(QStringLiteral("automatická synchronizace"), sheet),
                           QStringLiteral("GroupAutoSynch"));
    lKazdou = named(new QLabel(QStringLiteral("každou"), GroupAutoSynch), QStringLiteral("lKazdou"));
    AutoSynchMin = rangeSpin(QStringLiteral("AutoSynchMin"), GroupAutoSynch);
    lMinutu = named(new QLabel(QStringLiteral(". minutu"), GroupAutoSynch), QStringLiteral("lMinutu"));
    cbAutoSynchHlas =
        checkBox(QStringLiteral("cbAutoSynchHlas"), QStringLiteral("nevyřízená hlášení"), GroupAutoSynch);
    cbAutoSynchPrevence = checkBox(QStringLiteral("cbAutoSynchPrevence"),
                                   QStringLiteral("zapisovatelné prevence"), GroupAutoSynch);
    connect(AutoSynchMin, &QSpinBox::valueChanged, this, &ParametryPage::autoSynchMinutesChanged);
    auto* every = new QHBoxLayout;
    every->addWidget(lKazdou);
    every->addWidget(AutoSynchMin);
    every->addWidget(lMinutu);
    every->addStretch();
    auto* autoSynch = new QVBoxLayout(GroupAutoSynch);
    autoSynch->addLayout(every);
    autoSynch->addWidget(cbAutoSynchHlas);
    autoSynch->addWidget(cbAutoSynchPrevence);

    auto* groupTotal = new QGroupBox(QStringLiteral("celková synchronizace"), sheet);
    AutoSynchDny = rangeSpin(QStringLiteral("AutoSynchDny"), groupTotal);
    LastTotalSynch = valueLabel(QStringLiteral("LastTotalSynch"), groupTotal);
    connect(AutoSynchDny, &QSpinBox::valueChanged, this, &ParametryPage::AutoSynchDnyPropertiesChange);
    auto* days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("každý"), groupTotal));
    days->addWidget(AutoSynchDny);
    days->addWidget(new QLabel(QStringLiteral(". den"), groupTotal));
    days->addStretch();
    auto* last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("poslední :"), groupTotal));
    last->addWidget(LastTotalSynch);
    last->addStretch();
    auto* total = new QVBoxLayout(groupTotal);
    total->addLayout(days);
    total->addLayout(last);

    ParamNoveHlas =
        checkBox(QStringLiteral("ParamNoveHlas"), QStringLiteral("upozornění na nové hlášení"), sheet);

    GroupBox7 = named(new QGroupBox(QStringLiteral("hlavní menu"), sheet), QStringLiteral("GroupBox7"));
    ParamMenuHlas =
        menuOption(QStringLiteral("ParamMenuHlas"), QStringLiteral("Hlášení"), QStringLiteral("GroupHlas"));
    ParamMenuPrace =
        menuOption(QStringLiteral("ParamMenuPrace"), QStringLiteral("Práce"), QStringLiteral("GroupPrace"));
    ParamMenuDiag = menuOption(QStringLiteral("ParamMenuDiag"), QStringLiteral("Diagnostika"),
                               QStringLiteral("GroupDiag"));
    ParamMenuPoh =
        menuOption(QStringLiteral("ParamMenuPoh"), QStringLiteral("Pohyby"), QStringLiteral("GroupPoh"));
    ParamMenuSklad =
        menuOption(QStringLiteral("ParamMenuSklad"), QStringLiteral("Sklad"), QStringLiteral("GroupSklad"));
    ParamMenuStroje =
        menuOption(QStringLiteral("ParamMenuStroje"), QStringLiteral("Stroje"), QStringLiteral("btnStroje"));
    ColorMainMenu = new ColorBox(QStringLiteral("ColorMainMenu"), kInactiveCaptionColour, GroupBox7);
    ColorMainMenu->hide(); // only an inventory-only installation colours its menu
    auto* colourMenu = new QMenu(ColorMainMenu);
    Default1 = named(colourMenu->addAction(QStringLiteral("Default")), QStringLiteral("Default1"));
    withMenu(ColorMainMenu->button, colourMenu);
    connect(Default1, &QAction::triggered, this, &ParametryPage::Default1Click);
    connect(ColorMainMenu, &ColorBox::colorValueChanged, this, &ParametryPage::colorMainMenuChanged);
    auto* menu = new QVBoxLayout(GroupBox7);
    // The casts give the braced list one element type, which the range loop needs, as it mixes
    // QCheckBox and ColorBox pointers.
    for (QWidget* option : {static_cast<QWidget*>(ParamMenuHlas), static_cast<QWidget*>(ParamMenuPrace),
                            static_cast<QWidget*>(ParamMenuDiag), static_cast<QWidget*>(ParamMenuPoh),
                            static_cast<QWidget*>(ParamMenuSklad), static_cast<QWidget*>(ParamMenuStroje),
                            static_cast<QWidget*>(ColorMainMenu)})
        menu->addWidget(option);

    ParamCasZklavesnice =
        checkBox(QStringLiteral("ParamCasZklavesnice"), QStringLiteral("čas zadávat z klávesnice"), sheet);
    ParamTabTip = checkBox(QStringLiteral("ParamTabTip"), QStringLiteral("automatická klávesnice "), sheet);
    TabTipCommand = named(new QLineEdit(sheet), QStringLiteral("TabTipCommand"));
    // Only a hint in the empty field; SpustitTabTip starts nothing until a command is entered.
    TabTipCommand->setPlaceholderText(QStringLiteral("onboard"));
    auto* keyboard = new QFormLayout;
    keyboard->setVerticalSpacing(10);
    keyboard->addRow(ParamCasZklavesnice);
    keyboard->addRow(ParamTabTip);
    keyboard->addRow(QStringLiteral("příkaz klávesnice"), TabTipCommand);

    auto* left = new QVBoxLayout;
    left->addWidget(Lang);
    left->addWidget(GroupAutoSynch);
    left->addWidget(groupTotal);
    left->addWidget(ParamNoveHlas);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox7);
    right->addLayout(keyboard);
    right->addStretch();
    auto* layout = new QHBoxLayout(sheet);
    layout->setSpacing(32);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return sheet;
}

// The options are applied even when problems were reported; the warning comes afterwards and lists
// them one per line in a single box.
void ParametryPage::restoreOptions() {
    QStringList problems;
    setOptions(readTerminalOptions(mainFormOptionsKey(programKey_), &problems));
    if (!problems.isEmpty())
        core::showWarning(kTitle, problems.join(QLatin1Char('\n')));
}

// Writes the full set, so a change whose write failed is still on the page and goes out with the
// next one. An Error ends here in a message box, because exceptions must not pass through Qt's
// signal handling.
void ParametryPage::storeOptions() {
    try {
        writeTerminalOptions(mainFormOptionsKey(programKey_), options());
    } catch (const Error& e) {
        core::showError(kTitle, e.message());
    }
}

// Counterpart of showOptions: a field missing from either one is lost, as each store writes this
// result whole. Hidden widgets are read like visible ones, so what applyInstallation hides is
// still stored.
TerminalOptions ParametryPage::options() const {
    TerminalOptions o;
    o.paramCtecka = paramCtecka->itemIndex();
    o.WebcamAppPath = WebcamAppPath->path();
    o.video0 = video0->isChecked();
    o.video1 = video1->isChecked();
    o.ParamAutoCteckaZapis = ParamAutoCteckaZapis->isChecked();
    o.ParamPrihlCtecka = ParamPrihlCtecka->isChecked();
    o.CameraAppPath = CameraAppPath->path();
    o.CameraFileDir = CameraFileDir->path();
    o.ParamHierStroje = ParamHierStroje->isChecked();
    o.ParamUisJePracovnik = ParamUisJePracovnik->isChecked();
    o.rgOnlineSynch = rgOnlineSynch->itemIndex();
    o.ParamCasZklavesnice = ParamCasZklavesnice->isChecked();
    o.ParamTabTip = ParamTabTip->isChecked();
    o.TabTipCommand = TabTipCommand->text();
    o.ParamNoveHlas = ParamNoveHlas->isChecked();
    o.AutoSynchMin = AutoSynchMin->value();
    o.cbAutoSynchHlas = cbAutoSynchHlas->isChecked();
    o.cbAutoSynchPrevence = cbAutoSynchPrevence->isChecked();
    o.AutoSynchDny = AutoSynchDny->value();
    // Taken from the field, as the label holds only the caption made by dateCaption.
    o.LastTotalSynch = lastTotalSynch_;
    o.ParamMenuHlas = ParamMenuHlas->isChecked();
    o.ParamMenuPrace = ParamMenuPrace->isChecked();
    o.ParamMenuDiag = ParamMenuDiag->isChecked();
    o.ParamMenuPoh = ParamMenuPoh->isChecked();
    o.ParamMenuSklad = ParamMenuSklad->isChecked();
    o.ParamMenuStroje = ParamMenuStroje->isChecked();
    o.ColorMainMenu = ColorMainMenu->colorValue();
    o.Lang = Lang->itemIndex();
    o.Parametry = testMode_ ? 1 : 0;
    return o;
}

void ParametryPage::setOptions(const TerminalOptions& options) {
    showOptions(options);
    // The signal blockers of showOptions have ended by now, so languageChanged gets out.
    LangPropertiesChange();
}

void ParametryPage::showOptions(const TerminalOptions& o) {
    // Holds back the page's own signals, such as menuGroupVisibilityChanged, but not those of its
    // child widgets, whose slots still run. Listeners therefore hear nothing of the values set
    // here.
    const QSignalBlocker quiet(this);
    // The slots that still run include optionChanged, which would otherwise write a mix of new and
    // old values after the first setter. The rollback restores the former state even if an
    // exception leaves the method.
    const QScopedValueRollback showing(showingOptions_, true);
    const QSignalBlocker quietLanguage(Lang); // setOptions switches the language once, and says so
    paramCtecka->setItemIndex(o.paramCtecka);
    WebcamAppPath->setPath(o.WebcamAppPath);
    video0->setChecked(o.video0);
    video1->setChecked(o.video1);
    ParamAutoCteckaZapis->setChecked(o.ParamAutoCteckaZapis);
    ParamPrihlCtecka->setChecked(o.ParamPrihlCtecka);
    CameraAppPath->setPath(o.CameraAppPath);
    CameraFileDir->setPath(o.CameraFileDir);
    ParamHierStroje->setChecked(o.ParamHierStroje);
    ParamUisJePracovnik->setChecked(o.ParamUisJePracovnik);
    rgOnlineSynch->setItemIndex(o.rgOnlineSynch);
    ParamCasZklavesnice->setChecked(o.ParamCasZklavesnice);
    ParamTabTip->setChecked(o.ParamTabTip);
    TabTipCommand->setText(o.TabTipCommand);
    ParamNoveHlas->setChecked(o.ParamNoveHlas);
    AutoSynchMin->setValue(o.AutoSynchMin);
    cbAutoSynchHlas->setChecked(o.cbAutoSynchHlas);
    cbAutoSynchPrevence->setChecked(o.cbAutoSynchPrevence);
    AutoSynchDny->setValue(o.AutoSynchDny);
    setLastTotalSynch(o.LastTotalSynch); // after the days, whose change would date it today
    ParamMenuHlas->setChecked(o.ParamMenuHlas);
    ParamMenuPrace->setChecked(o.ParamMenuPrace);
    ParamMenuDiag->setChecked(o.ParamMenuDiag);
    ParamMenuPoh->setChecked(o.ParamMenuPoh);
    ParamMenuSklad->setChecked(o.ParamMenuSklad);
    ParamMenuStroje->setChecked(o.ParamMenuStroje);
    ColorMainMenu->setColorValue(o.ColorMainMenu);
    Lang->setItemIndex(o.Lang);
    // Any number but 1 turns the mode off, and options() writes it back as 0.
    setTestMode(o.Parametry == 1);
    // The data version is the table check's; the page only shows it.
    const VerzeDat version = nacistVerziDat(mainFormOptionsKey(programKey_));
    setDataVersion(version.Verze, version.Datum);
}

// Hides the options that an inventory-only installation does not offer and shows the menu colour
// instead. It works one way: a later call with JenInventura false returns without bringing
// anything back.
void ParametryPage::applyInstallation(const TInstalace& instalace) {
    if (!instalace.JenInventura)
        return;
    for (QWidget* w : {static_cast<QWidget*>(ParamHierStroje), static_cast<QWidget*>(ParamUisJePracovnik),
                       static_cast<QWidget*>(AutoSynchMin), static_cast<QWidget*>(cbAutoSynchHlas),
                       static_cast<QWidget*>(cbAutoSynchPrevence), static_cast<QWidget*>(lKazdou),
                       static_cast<QWidget*>(lMinutu), static_cast<QWidget*>(ParamNoveHlas),
                       static_cast<QWidget*>(ParamCasZklavesnice), static_cast<QWidget*>(ParamMenuHlas),
                       static_cast<QWidget*>(ParamMenuPrace), static_cast<QWidget*>(ParamMenuDiag),
                       static_cast<QWidget*>(ParamMenuPoh), static_cast<QWidget*>(ParamMenuSklad),
                       static_cast<QWidget*>(ParamMenuStroje), static_cast<QWidget*>(GroupAutoSynch)})
        w->hide();
    ColorMainMenu->show();
}

QString ParametryPage::dataVersion() const {
    return lVerze->text();
}

// The label doubles as the store of the version text, which dataVersion reads back; the date is
// kept apart in dataVersionDate_, since its label only shows a caption.
void ParametryPage::setDataVersion(const QString& version, const QDate& date) {
    lVerze->setText(version);
    dataVersionDate_ = date;
    lDatVerze->setText(dateCaption(date));
}

// An invalid date stands for no recorded total synchronisation. A call from outside showOptions
// stores the page at once.
void ParametryPage::setLastTotalSynch(const QDate& date) {
    lastTotalSynch_ = date;
    LastTotalSynch->setText(dateCaption(date));
    optionChanged();
}

// Returns true only if the process was started. splitCommand honours quotes, so "/opt/my keys/kbd"
// -x gives the program /opt/my keys/kbd and one argument, -x. A blank command gives an empty list,
// on which takeFirst must not run. The detached process lives on after this program ends.
bool ParametryPage::SpustitTabTip() const {
    if (!ParamTabTip->isChecked())
        return false;
    QStringList arguments = QProcess::splitCommand(TabTipCommand->text());
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

// Runs at each showing of the sheet, so the alias is read afresh and the label is empty until
// then.
void ParametryPage::TabSheet9Show() {
    VTXdb->setText(NacistAliasName2(programKey_));
}

// A double click on the heading is the switch; the mode is stored with the options and so survives
// a restart.
void ParametryPage::ParametryDblClick() {
    setTestMode(!testMode_);
}

void ParametryPage::setTestMode(bool on) {
    testMode_ = on;
    setTextColour(Parametry, on ? kTestModeOn : kTestModeOff);
    optionChanged();
}

// Item indexes start at 0 and language numbers at 1, so CZ gives 1 and RO gives 3. With no button
// checked the index is -1, the number becomes 0 and the method ends.
void ParametryPage::LangPropertiesChange() {
    const int language = Lang->itemIndex() + 1;
    if (language < translations::Czech)
        return;
    // Kept where the detection dialog reads it, which may open before this page is restored.
    translations::storeLanguage(programKey_, translations::languageOf(language));
    auto& dispatcher = translations::LanguageDispatcher::instance();
    // The choice is stored before this test, so it is kept even when the language is already
    // active; only a real change reaches the dispatcher and the listeners.
    if (language == dispatcher.activeLanguage())
        return;
    dispatcher.setActiveLanguage(language);
    emit languageChanged(language);
}

// Goes back to the colour value that ColorMainMenu was built with.
void ParametryPage::Default1Click() {
    ColorMainMenu->setColorValue(kInactiveCaptionColour);
}

// Zero days clears the date. Turning the interval on, say from 0 to 7, dates the last
// synchronisation today; going from 7 to 14 keeps the date, as one is already set. The date is
// settled before autoSynchDaysChanged, so listeners find the new one.
void ParametryPage::AutoSynchDnyPropertiesChange(int days) {
    if (days == 0)
        setLastTotalSynch({});
    else if (!lastTotalSynch_.isValid())
        setLastTotalSynch(clock_.today());
    emit autoSynchDaysChanged(days);
}

// Only looks on: the event goes to the base class and then to the widget in either case.
bool ParametryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TabSheet9 && event->type() == QEvent::Show)
        TabSheet9Show();
    else if (watched == Parametry && event->type() == QEvent::MouseButtonDblClick)
        ParametryDblClick();
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
