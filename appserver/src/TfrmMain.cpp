/*
 * Builds and runs the server's main window: a settings page plus one page per entry of
 * interfaceTabs(). The constructor only creates widgets and wires signals; FormCreate() then
 * starts the server and fills them from its connection, settings row and parameter row. Afterwards
 * data flows the other way: a change in a settings widget goes through editSettingsRow() into the
 * current row, and btnSave posts it. The loading_ flag separates the two directions, so that
 * filling the widgets is not taken for editing. Object names matter, because pages and weekday
 * fields are found by them.
 */
#include "vtx/appserver/TfrmMain.h"

#include "CurrentRowEdit.h"
#include "vtx/appserver/CsvExportTab.h"
#include "vtx/appserver/FaultReportTabs.h"
#include "vtx/appserver/InterfaceTabs.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/appserver/TabZubra.h"
#include "vtx/appserver/TabQTR.h"
#include "vtx/appserver/TfrmMail.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/platform/SingleInstance.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vtx::appserver {

namespace {

const QString kGeometry = QStringLiteral("Geometry");
// Field names of the settings row, index for index with the captions below. Each one also becomes
// the object name of its check box, so a rename here changes which field is read and written.
const char* const kWeekdayFields[] = {"Po", "Ut", "St", "Ct", "Pa", "So", "Ne"};
const char* const kWeekdayCaptions[] = {"po", "út", "st", "čt", "pá", "so", "ne"};

RegistryKey formStorage() {
    return RegistryKey(kVtxAppServKey + QStringLiteral("\\frmMain"));
}

} // namespace

TfrmMain::TfrmMain(AppServer& server, QWidget* parent) : QMainWindow(parent), server_(server) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramName);
    resize(900, 600);
    // The size set above is what a first start gets. Stored geometry is Base64 text of the bytes
    // from saveGeometry(), as closeEvent() writes it.
    if (const std::optional<QString> geometry = formStorage().readString(kGeometry))
        restoreGeometry(QByteArray::fromBase64(geometry->toLatin1()));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The settings page takes PageControl1 as its parent, so the tab widget has to exist before
    // this call.
    TabSheet1 = createSettingsTab();
    PageControl1->addTab(TabSheet1, QStringLiteral("Nastavení"));
    for (const InterfaceTab& tab : interfaceTabs()) {
        QWidget* page = createInterfaceTab(tab);
        // interfaceTab() finds pages by this name, so it must be set before FaultReportTabs asks
        // for its two pages below and before showInterfaceTabs() runs.
        page->setObjectName(tab.name);
        PageControl1->addTab(page, tab.caption);
    }
    faultReportTabs_ = new FaultReportTabs(server_, interfaceTab(QStringLiteral("tsHolvetra")),
                                           interfaceTab(QStringLiteral("tsDrevina")), this);
    setCentralWidget(PageControl1);
}

TfrmMain::~TfrmMain() = default;

// Picks the page class by tab name and keeps a typed pointer to it in the matching member. A name
// that is not handled here gets an empty page, so a new entry in interfaceTabs() shows a blank tab
// until it has a branch of its own.
QWidget* TfrmMain::createInterfaceTab(const InterfaceTab& tab) {
    if (tab.name == QLatin1String("tsQTR"))
        return tsQTR = new TabQTR(server_, PageControl1);
    if (tab.name == QLatin1String("tsZUBRA"))
        return tsZUBRA = new TabZubra(server_, PageControl1);
    if (tab.name == QLatin1String("tsBrantel"))
        return tsBrantel = new CsvExportTab(server_, QStringLiteral("btnTestBrantel"), ExportIssueRowsCsv,
                                            false, PageControl1);
    if (tab.name == QLatin1String("tsZentrak"))
        return tsZentrak = new CsvExportTab(server_, QStringLiteral("btnTestZentrak"), ExportMaintenanceChanges,
                                            true, PageControl1);
    // tsHolvetra and tsDrevina get their controls from FaultReportTabs.
    return new QWidget(PageControl1);
}

QWidget* TfrmMain::createSettingsTab() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));

    auto* database = new QGroupBox(QStringLiteral("DB"), page);
    lblAdrKod = new QLabel(database);
    lblAdrKod->setObjectName(QStringLiteral("lblAdrKod"));
    QFont bold = lblAdrKod->font();
    bold.setBold(true);
    lblAdrKod->setFont(bold);
    lblNazev = new QLabel(database);
    lblNazev->setObjectName(QStringLiteral("lblNazev"));
    lblNazev->setFont(bold);
    const auto readOnlyEdit = [database](const char* name) {
        auto* edit = new QLineEdit(database);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        return edit;
    };
    edtServer = readOnlyEdit("edtServer");
    edtDatabase = readOnlyEdit("edtDatabase");
    edtPort = readOnlyEdit("edtPort");
    rgpProtocol = new QGroupBox(QStringLiteral("Protokol"), database);
    rgpProtocol->setObjectName(QStringLiteral("rgpProtocol"));
    // Disabling the group only blocks the user; showConnection() can still check a button from
    // code.
    rgpProtocol->setEnabled(false);
    protocolItems = new QButtonGroup(rgpProtocol);
    auto* protocolLayout = new QVBoxLayout(rgpProtocol);
    int protocol = 0;
    // The position in this list becomes the button id, which showConnection() matches with
    // connection.Protocol: 0 is TCP/IP, 1 NamedPipe and 2 COM. Reordering the items would show the
    // wrong protocol.
    for (const char* item : {"TCP/IP", "NamedPipe", "COM"}) {
        auto* button = new QRadioButton(QLatin1String(item), rgpProtocol);
        protocolItems->addButton(button, protocol++);
        protocolLayout->addWidget(button);
    }
    btnDetect = new QPushButton(QStringLiteral("Hledat"), database);
    btnDetect->setObjectName(QStringLiteral("btnDetect"));
    auto* companyRow = new QHBoxLayout;
    companyRow->addWidget(lblAdrKod);
    companyRow->addWidget(lblNazev, 1);
    auto* databaseLayout = new QFormLayout(database);
    databaseLayout->addRow(QStringLiteral("AdrKod"), companyRow);
    databaseLayout->addRow(QStringLiteral("Jméno serveru"), edtServer);
    databaseLayout->addRow(QStringLiteral("Jméno databáze"), edtDatabase);
    databaseLayout->addRow(QStringLiteral("TCP port"), edtPort);
    databaseLayout->addRow(rgpProtocol);
    databaseLayout->addRow(btnDetect);

    auto* interval = new QGroupBox(QStringLiteral("Interval"), page);
    Interval = new QButtonGroup(interval);
    auto* daily = new QRadioButton(QStringLiteral("jednou denně v"), interval);
    auto* every = new QRadioButton(QStringLiteral("každých"), interval);
    // These ids are the values written to the field Interval: 0 for once a day at Cas, 1 for every
    // Min minutes.
    Interval->addButton(daily, 0);
    Interval->addButton(every, 1);
    Cas = new QTimeEdit(interval);
    Cas->setObjectName(QStringLiteral("Cas"));
    Cas->setDisplayFormat(QStringLiteral("HH:mm"));
    Min = new QSpinBox(interval);
    Min->setObjectName(QStringLiteral("Min"));
    // At least one minute and at most a whole day, 24 * 60 = 1440. A stored value outside the
    // range is shown clamped, for example 0 as 1, and loading_ keeps that correction from reaching
    // the row.
    Min->setRange(1, 1440);
    cxDBCheckBox1 = new QCheckBox(QStringLiteral("aktivní?"), interval);
    cxDBCheckBox1->setObjectName(QStringLiteral("cxDBCheckBox1"));
    auto* days = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kWeekdayCaptions[i]), interval);
        // The object name doubles as the field name, both when the row is shown and when a box is
        // toggled.
        box->setObjectName(QLatin1String(kWeekdayFields[i]));
        weekdays << box;
        days->addWidget(box);
    }
    auto* intervalLayout = new QGridLayout(interval);
    intervalLayout->addWidget(daily, 0, 0);
    intervalLayout->addWidget(Cas, 0, 1);
    intervalLayout->addWidget(every, 1, 0);
    intervalLayout->addWidget(Min, 1, 1);
    intervalLayout->addWidget(new QLabel(QStringLiteral("min"), interval), 1, 2);
    intervalLayout->addWidget(cxDBCheckBox1, 2, 0);
    intervalLayout->addLayout(days, 3, 0, 1, 3);

    btnSave = new QPushButton(QStringLiteral("Uložit"), page);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSMTP = new QPushButton(QStringLiteral("Nastavení zasílání E-mailu"), page);
    btnSMTP->setObjectName(QStringLiteral("btnSMTP"));
    auto* popup = new QMenu(btnSMTP);
    DenniTest1 = popup->addAction(QStringLiteral("DenniTest"));
    DenniTest1->setObjectName(QStringLiteral("DenniTest1"));
    connect(DenniTest1, &QAction::triggered, this, [this] { server_.scheduler().DenniTest1Click(); });
    // Without this policy Qt would not emit customContextMenuRequested, and the DenniTest action,
    // which is offered only in this menu, could not be reached.
    btnSMTP->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnSMTP, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint& at) { popup->popup(btnSMTP->mapToGlobal(at)); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnSMTP);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(database);
    layout->addWidget(interval);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(btnDetect, &QPushButton::clicked, this, &TfrmMain::btnDetectClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmMain::btnSaveClick);
    connect(btnSMTP, &QPushButton::clicked, this, &TfrmMain::btnSMTPClick);
    // toggled also fires when showSettingsRow() sets the box. The colour should follow in that
    // case too, whereas editSettingsRow() drops the edit while loading_ is set.
    connect(cxDBCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        cxDBCheckBox1PropertiesChange();
        editSettingsRow(QStringLiteral("Aktivni"), on);
    });
    // idClicked comes from user clicks only, so checking a button in showSettingsRow() does not
    // trigger it.
    connect(Interval, &QButtonGroup::idClicked, this,
            [this](int id) { editSettingsRow(QStringLiteral("Interval"), id); });
    connect(Cas, &QTimeEdit::timeChanged, this,
            [this](QTime t) { editSettingsRow(QStringLiteral("Cas"), t); });
    connect(Min, &QSpinBox::valueChanged, this, [this](int m) { editSettingsRow(QStringLiteral("Min"), m); });
    for (QCheckBox* box : weekdays)
        connect(box, &QCheckBox::toggled, this,
                [this, box](bool on) { editSettingsRow(box->objectName(), on); });
    return page;
}

// Second stage of start-up, after the constructor has built the widgets. When the server refuses
// to start, it returns false before any widget is filled, and the caller has to deal with that.
bool TfrmMain::FormCreate() {
    if (!server_.FormCreate())
        return false;
    showConnection(server_.connection());
    showSettingsRow();
    showInterfaceTabs();
    return true;
}

// Copies the connection into the read-only fields. A Protocol without a button, such as 3, leaves
// the previous choice standing, because button() returns null for an unknown id.
void TfrmMain::showConnection(const ServerConnection& connection) {
    edtServer->setText(connection.ServerName);
    edtDatabase->setText(connection.AliasName);
    if (QAbstractButton* item = protocolItems->button(connection.Protocol))
        item->setChecked(true);
    edtPort->setText(QString::number(connection.Port));
}

// Fills the settings page from the current rows of both datasets. If either of them is absent it
// returns at once and leaves the widgets as they were, the fault report tabs included.
void TfrmMain::showSettingsRow() {
    const db::Dataset* row = server_.tblVtxAppServ();
    const db::Dataset* param = server_.tblParam();
    if (!row || !param)
        return;
    // The setters below emit the same change signals as the user's input. With the flag raised,
    // editSettingsRow() ignores them; otherwise merely showing the row would start editing it. The
    // flag has to be lowered again on each path that leaves this block.
    loading_ = true;
    lblAdrKod->setText(param->value(QStringLiteral("AdrKod")).toString());
    lblNazev->setText(param->value(QStringLiteral("Nazev")).toString());
    // Any nonzero Interval selects the button with id 1, so a stored 2 still shows a choice
    // instead of none.
    if (QAbstractButton* item = Interval->button(row->value(QStringLiteral("Interval")).toInt() != 0 ? 1 : 0))
        item->setChecked(true);
    Cas->setTime(row->value(QStringLiteral("Cas")).toTime());
    Min->setValue(row->value(QStringLiteral("Min")).toInt());
    cxDBCheckBox1->setChecked(row->value(QStringLiteral("Aktivni")).toBool());
    for (QCheckBox* box : weekdays)
        box->setChecked(row->value(box->objectName()).toBool());
    loading_ = false;
    // toggled is emitted only on a change of state. An unchecked box that is set to false again
    // would keep its old colour, so the colour is applied here in any case.
    cxDBCheckBox1PropertiesChange();
    faultReportTabs_->showSettingsRow();
}

// Shows or hides each interface page according to the AdrKod now in use. Pages are hidden rather
// than removed, so they keep their index and interfaceTab() still finds them when another database
// makes them visible.
void TfrmMain::showInterfaceTabs() {
    const QString code = server_.AdrKod();
    for (const InterfaceTab& tab : interfaceTabs())
        PageControl1->setTabVisible(PageControl1->indexOf(interfaceTab(tab.name)),
                                    isInterfaceTabShown(tab, code));
}

QWidget* TfrmMain::interfaceTab(const QString& name) const {
    // The search is recursive, which it has to be: QTabWidget keeps its pages inside an inner
    // stack, not as direct children.
    return PageControl1->findChild<QWidget*>(name);
}

// Single entry point for changes made in the settings widgets. It touches just the current row;
// posting is left to btnSaveClick().
void TfrmMain::editSettingsRow(const QString& field, const QVariant& value) {
    if (!loading_)
        editCurrentRow(server_.tblVtxAppServ(), field, value);
}

void TfrmMain::btnDetectClick() {
    if (const std::optional<ServerConnection> choice = server_.ChooseDatabase())
        showConnection(*choice);
    // Runs even when no database was chosen, so the page then shows the current row again. After a
    // choice, AdrKod may differ, and that is why the visible tabs are worked out anew.
    showSettingsRow();
    showInterfaceTabs();
}

void TfrmMain::btnSaveClick() {
    server_.postSettingsRow();
}

// The dialog lives on the stack and exec() blocks here until it is closed, so the reference to the
// server stays valid throughout.
void TfrmMain::btnSMTPClick() {
    TfrmMail form(server_, this);
    form.exec();
}

void TfrmMain::cxDBCheckBox1PropertiesChange() {
    cxDBCheckBox1->setStyleSheet(cxDBCheckBox1->isChecked() ? QStringLiteral("color: green")
                                                            : QStringLiteral("color: red"));
}

// Brings this window forward when another start of the program sends kShowMainFormMessage; other
// messages are ignored. Using this window as the context object ends the connection when the
// window is destroyed.
void TfrmMain::answerSecondInstances(SingleInstance& instance) {
    connect(&instance, &SingleInstance::messageReceived, this, [this](const QString& message) {
        if (message == kShowMainFormMessage)
            showMainForm();
    });
}

void TfrmMain::showMainForm() {
    // Raising alone would not bring back a minimized window, so it is restored first and then
    // raised and activated.
    showNormal();
    raise();
    activateWindow();
}

// Closing the window also shuts down the server through FormClose(), before the geometry is
// stored. The event is accepted unconditionally, so nothing here can keep the window open.
void TfrmMain::closeEvent(QCloseEvent* event) {
    server_.FormClose();
    RegistryKey storage = formStorage();
    storage.writeString(kGeometry, QString::fromLatin1(saveGeometry().toBase64()));
    event->accept();
}

} // namespace vtx::appserver
