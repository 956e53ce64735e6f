/*
 * Shows a dialog that edits the mail settings and lists the mails not yet sent. Changed values go
 * into the server's datasets through editEparam and editSettingsRow, while loading_ holds these
 * writes back as the widgets are being filled. The constructor builds the widgets first;
 * FormCreate then opens the data and fills them. OK posts the Eparam and tblParam edits before the
 * dialog closes, and FormClose then closes Eparam with whatever is unposted. The mail list is a
 * dataset of its own, opened when its tab is shown and closed when the tab is left.
 */
#include "vtx/appserver/TfrmMail.h"

#include "CurrentRowEdit.h"
#include "vtx/appserver/AppServer.h"
#include "vtx/appserver/MailSettings.h"
#include "vtx/appserver/SmtpClient.h"
#include "vtx/appserver/TDBDateTimePicker.h"
#include "vtx/core/IntegerValidator.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/DatasetModel.h"
#include "vtx/platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vtx::appserver {

namespace {

// Serves as the window title, the caption of the first tab and the title of the message boxes.
const QString kTitle = QStringLiteral("Nastavení zasílání E-mailu");
const QString kTestText = QStringLiteral("Testovací mail z Dezadurov");
// Dynamic property that holds the name of a widget's Eparam field. showEparam fills only the
// widgets that carry it.
const char* const kFieldProperty = "field";

// A null dataset counts as not being edited, so callers need no check of their own.
bool isEditing(const db::Dataset* dataset) {
    return dataset &&
           (dataset->state() == db::DatasetState::Edit || dataset->state() == db::DatasetState::Insert);
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TfrmMail::TfrmMail(AppServer& server, QWidget* parent) : QDialog(parent), server_(server) {
    setObjectName(QStringLiteral("frmMail"));
    setWindowTitle(kTitle);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = createSettingsTab();
    PageControl1->addTab(TabSheet1, kTitle);
    TabSheet2 = createQueueTab();
    PageControl1->addTab(TabSheet2, QStringLiteral("Neodeslané maily"));
    // Connected after both pages are added, because adding the first page already changes the
    // current tab, and the mail dataset does not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabSheet2)
            TabSheet2Show();
        else
            TabSheet2Hide();
    });

    BitBtn1 = button("BitBtn1", QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = button("BitBtn2", QStringLiteral("Zpět"), this);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMail::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // Has to come last, because it sets the model of grdMail and fills the widgets built above.
    FormCreate();
}

// Covers a dialog destroyed without having gone through done(); after done() FormClose returns at
// once.
TfrmMail::~TfrmMail() {
    FormClose();
}

// Makes a line edit that writes each typed change into its Eparam field and that showEparam finds
// by its property.
QLineEdit* TfrmMail::boundEdit(const char* field, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edt") + QLatin1String(field));
    edit->setProperty(kFieldProperty, QLatin1String(field));
    // A number field takes only the numbers its field holds, so what is typed can always be stored.
    const db::FieldDef* def =
        db::Catalogue::central().require(QStringLiteral("Eparam")).field(QLatin1String(field));
    // A field without an integer range, or one the catalogue does not know, gets no validator.
    if (const std::optional<db::IntegerRange> range = def ? db::integerRange(def->type) : std::nullopt)
        edit->setValidator(new core::IntegerValidator(range->low, range->high, edit));
    // textEdited comes only from the user's typing and not from setText, so filling the edit does
    // not write back. The lambda keeps the bare field pointer, so callers must pass a string that
    // outlives the widget, such as a literal.
    connect(edit, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { editEparam(QLatin1String(field), text); });
    return edit;
}

QCheckBox* TfrmMail::boundCheckBox(const QString& caption, const char* field, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QStringLiteral("chk") + QLatin1String(field));
    box->setProperty(kFieldProperty, QLatin1String(field));
    // toggled fires on setChecked as well, so editEparam needs loading_ to ignore the changes
    // showEparam makes.
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { editEparam(QLatin1String(field), on); });
    return box;
}

QWidget* TfrmMail::createSettingsTab() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));

    GroupBox1 = new QGroupBox(QStringLiteral("Konfigurace SMTP serveru"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    edtSMTPhost = boundEdit("SMTPhost", GroupBox1);
    edtSMTPmail = boundEdit("SMTPmail", GroupBox1);
    edtSMTPuserID = boundEdit("SMTPuserID", GroupBox1);
    edtSMTPpassword = boundEdit("SMTPpassword", GroupBox1);
    edtSMTPpassword->setEchoMode(QLineEdit::Password);
    edtSMTPport = boundEdit("SMTPport", GroupBox1);
    edtSMTPname = boundEdit("SMTPname", GroupBox1);
    btnTest = button("btnTest", QStringLiteral("Test"), GroupBox1);
    connect(btnTest, &QPushButton::clicked, this, &TfrmMail::btnTestClick);
    chkSMTPbezDiakritiky = boundCheckBox(QStringLiteral("odstranit diakritiku  (při problému s kódováním)"),
                                         "SMTPbezDiakritiky", page);
    chkSMTPaddAtach = boundCheckBox(QStringLiteral("připojit přílohu"), "SMTPaddAtach", page);
    auto* smtp = new QFormLayout(GroupBox1);
    smtp->addRow(QStringLiteral("Host"), edtSMTPhost);
    smtp->addRow(QStringLiteral("E-mail"), edtSMTPmail);
    smtp->addRow(QStringLiteral("Přihl.jméno"), edtSMTPuserID);
    smtp->addRow(QStringLiteral("Heslo"), edtSMTPpassword);
    smtp->addRow(QStringLiteral("Port"), edtSMTPport);
    smtp->addRow(QStringLiteral("Jméno"), edtSMTPname);
    smtp->addRow(new QLabel(QStringLiteral("Autorizace"), GroupBox1), btnTest);

    cxDBCheckBox1 = new QCheckBox(QStringLiteral("aktivní?"), page);
    cxDBCheckBox1->setObjectName(QStringLiteral("cxDBCheckBox1"));
    // This box belongs to the row of tblVtxAppServ and not to Eparam, so it has no field property
    // and showEparam sets it separately.
    connect(cxDBCheckBox1, &QCheckBox::toggled, this,
            [this](bool on) { editSettingsRow(QStringLiteral("Mail"), on); });
    cxDBLookupComboBox2 = new QComboBox(page);
    cxDBLookupComboBox2->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    lJmenoUIS = new QLabel(page);
    lJmenoUIS->setObjectName(QStringLiteral("lJmenoUIS"));
    // Fires for changes made by code too. While fillUsers runs, loading_ holds back the write, but
    // the name label is refreshed all the same.
    connect(cxDBLookupComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        editSettingsRow(QStringLiteral("MessageUIS1"), cxDBLookupComboBox2->currentData());
        cxDBLookupComboBox2PropertiesChange();
    });
    auto* receiver = new QHBoxLayout;
    receiver->addWidget(new QLabel(QStringLiteral("Zpráva o chybách pro"), page));
    receiver->addWidget(cxDBLookupComboBox2);
    receiver->addWidget(lJmenoUIS, 1);

    auto* daily = new QGroupBox(QStringLiteral("Mail (denní test)"), page);
    // Gets its dataset and field in FormCreate; on OK, BitBtn1Click calls UpdateRecord before
    // posting.
    dtpDenniTestHlasKdy = new TDBDateTimePicker(daily);
    dtpDenniTestHlasKdy->setObjectName(QStringLiteral("dtpDenniTestHlasKdy"));
    dtpDenniTestHlasKdy->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* dailyLayout = new QHBoxLayout(daily);
    dailyLayout->addWidget(new QLabel(QStringLiteral("jednou denně v"), daily));
    dailyLayout->addWidget(dtpDenniTestHlasKdy);
    dailyLayout->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox1);
    layout->addWidget(chkSMTPbezDiakritiky);
    layout->addWidget(chkSMTPaddAtach);
    layout->addWidget(cxDBCheckBox1);
    layout->addLayout(receiver);
    layout->addWidget(daily);
    layout->addStretch();
    return page;
}

QWidget* TfrmMail::createQueueTab() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet2"));
    lblRecNo = new QLabel(page);
    lblRecNo->setObjectName(QStringLiteral("lblRecNo"));
    grdMail = new QTableView(page);
    grdMail->setObjectName(QStringLiteral("grdMail"));
    grdMail->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMail->setSelectionMode(QAbstractItemView::SingleSelection);
    navFirst = button("navFirst", QStringLiteral("|<"), page);
    navPrior = button("navPrior", QStringLiteral("<"), page);
    navNext = button("navNext", QStringLiteral(">"), page);
    navLast = button("navLast", QStringLiteral(">|"), page);
    navDelete = button("navDelete", QStringLiteral("-"), page);
    navEdit = button("navEdit", QStringLiteral("^"), page);
    navPost = button("navPost", QStringLiteral("✓"), page);
    navCancel = button("navCancel", QStringLiteral("✗"), page);
    navRefresh = button("navRefresh", QStringLiteral("↻"), page);
    // These buttons hand a dataset method to navigate, which checks that the list is open and
    // shows any error. Deleting goes through deleteMail first, because it asks for confirmation.
    connect(navFirst, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::first); });
    connect(navPrior, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::prior); });
    connect(navNext, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::next); });
    connect(navLast, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::last); });
    connect(navEdit, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::edit); });
    connect(navPost, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::post); });
    connect(navCancel, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::cancel); });
    connect(navRefresh, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::refresh); });
    connect(navDelete, &QPushButton::clicked, this, &TfrmMail::deleteMail);
    memRecipients = new QPlainTextEdit(page);
    memRecipients->setObjectName(QStringLiteral("memRecipients"));
    memRecipients->setReadOnly(true);

    auto* navigator = new QHBoxLayout;
    // The order of this list is the order of the buttons on screen.
    for (QPushButton* b :
         {navFirst, navPrior, navNext, navLast, navDelete, navEdit, navPost, navCancel, navRefresh})
        navigator->addWidget(b);
    navigator->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lblRecNo);
    layout->addWidget(grdMail, 1);
    layout->addLayout(navigator);
    layout->addWidget(new QLabel(QStringLiteral("Recipients"), page));
    layout->addWidget(memRecipients);
    return page;
}

// Throws before any dataset is created when there is no main database. The mail dataset is only
// prepared here; TabSheet2Show opens it.
void TfrmMail::FormCreate() {
    db::Database* central = server_.nxDbMain();
    if (!central)
        throw Error(ErrorCode::InvalidState, QStringLiteral("The mail settings need a connected database"));
    const db::Catalogue& catalogue = db::Catalogue::central();
    UIS_ = std::make_unique<db::Dataset>(*central, catalogue.require(QStringLiteral("Uis")));
    // The name lookup in cxDBLookupComboBox2PropertiesChange calls findKey with a KODUIS value, so
    // the index must stay on this field.
    UIS_->setIndexFieldNames({QStringLiteral("KODUIS")});
    tblMail_ = std::make_unique<db::Dataset>(*central, catalogue.require(QStringLiteral("Mail")));
    tblMail_->setIndexName(QStringLiteral("byID"));
    tblMail_->setRecordFilter([this](const db::Dataset& row) { return tblMailFilterRecord(row); });
    tblMail_->setFiltered(true);
    mailModel_ = new db::DatasetModel(*tblMail_, this);
    grdMail->setModel(mailModel_);
    // Done after setModel, because the view has no columns before it. The recipients are shown in
    // memRecipients below the grid instead.
    for (const char* hidden : {"Recipients", "File"})
        grdMail->setColumnHidden(tblMail_->fieldIndex(QLatin1String(hidden)), true);
    // The selection model belongs to the model just set, so this cannot be connected earlier.
    // Comparing the rows stops a loop, since a move of the dataset leads to showCurrentMail, which
    // sets the grid's row in turn.
    connect(grdMail->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && tblMail_->isActive() && current.row() != tblMail_->recNo())
                    tblMail_->moveTo(current.row());
            });
    connect(tblMail_.get(), &db::Dataset::currentChanged, this, &TfrmMail::showCurrentMail);
    connect(tblMail_.get(), &db::Dataset::rowsReset, this, &TfrmMail::showCurrentMail);

    db::Dataset* eparam = server_.DM().fftEparam;
    if (!eparam->isActive())
        eparam->open();
    // fillUsers walks this dataset, so it has to be open by then.
    UIS_->open();
    showEparam();
    fillUsers();
    dtpDenniTestHlasKdy->setDataSource(server_.tblParam());
    dtpDenniTestHlasKdy->setDataField(QStringLiteral("DenniTestHlasKdy"));
}

void TfrmMail::showEparam() {
    const db::Dataset* eparam = server_.DM().fftEparam;
    const db::Dataset* row = server_.tblVtxAppServ();
    loading_ = true;
    // The search also returns edits that sit inside other widgets; they have no field property and
    // are left alone. A null value shows as empty text, and in the boxes below as unticked.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (const QVariant field = edit->property(kFieldProperty); field.isValid())
            edit->setText(eparam->value(field.toString()).toString());
    for (QCheckBox* box : findChildren<QCheckBox*>())
        if (const QVariant field = box->property(kFieldProperty); field.isValid())
            box->setChecked(eparam->value(field.toString()).toBool());
    cxDBCheckBox1->setChecked(row && row->value(QStringLiteral("Mail")).toBool());
    loading_ = false;
}

// Lists the user codes after a blank entry and selects the one stored in MessageUIS1. If that is
// null or no user has the code, the blank entry stays selected.
void TfrmMail::fillUsers() {
    const db::Dataset* row = server_.tblVtxAppServ();
    const QVariant chosen = row ? row->value(QStringLiteral("MessageUIS1")) : QVariant();
    loading_ = true;
    cxDBLookupComboBox2->clear();
    // The blank entry carries a null value, so choosing it stores no user in MessageUIS1.
    cxDBLookupComboBox2->addItem(QString(), QVariant());
    for (UIS_->first(); !UIS_->eof(); UIS_->next()) {
        const QVariant code = UIS_->value(QStringLiteral("KODUIS"));
        cxDBLookupComboBox2->addItem(code.toString(), code);
        // The null test is needed because null converts to 0 and would select a user with code 0.
        // Selecting runs the index handler inside this loop; its findKey looks for the code the
        // loop stands on, so next() carries on from there.
        if (!chosen.isNull() && code.toInt() == chosen.toInt())
            cxDBLookupComboBox2->setCurrentIndex(cxDBLookupComboBox2->count() - 1);
    }
    loading_ = false;
    cxDBLookupComboBox2PropertiesChange();
}

void TfrmMail::editEparam(const QString& field, const QVariant& value) {
    if (!loading_)
        editCurrentRow(server_.DM().fftEparam, field, value);
}

void TfrmMail::editSettingsRow(const QString& field, const QVariant& value) {
    if (!loading_)
        editCurrentRow(server_.tblVtxAppServ(), field, value);
}

// Shows the full name belonging to the chosen code. The search moves the cursor of UIS_, so code
// that walks UIS_ has to allow for it.
void TfrmMail::cxDBLookupComboBox2PropertiesChange() {
    const QString code = cxDBLookupComboBox2->currentText();
    if (code.isEmpty()) {
        lJmenoUIS->clear();
        return;
    }
    if (UIS_->findKey({code.toInt()}))
        lJmenoUIS->setText(UIS_->value(QStringLiteral("CELEJMENO")).toString());
}

// The posts come before accept(), because accept() leads through done() to FormClose, which closes
// Eparam and drops what is not posted.
void TfrmMail::BitBtn1Click() {
    db::Dataset* eparam = server_.DM().fftEparam;
    if (isEditing(eparam))
        eparam->post();
    // Has to run before the state of tblParam is tested, so that a time still held by the picker
    // can be posted too.
    dtpDenniTestHlasKdy->UpdateRecord();
    if (isEditing(server_.tblParam()))
        server_.tblParam()->post();
    accept();
}

// accept() and reject() both end in done(), so OK, "Zpět" and the window's close button share this
// cleanup.
void TfrmMail::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmMail::FormClose() {
    if (closed_)
        return;
    // Set before the closing starts, so the later call from the destructor does nothing. This
    // class opens Eparam and Uis only during construction, so one dialog object serves one
    // showing.
    closed_ = true;
    // Unposted edits of the mail settings are lost, as "Zpět" promises.
    if (db::Dataset* eparam = server_.DM().fftEparam)
        eparam->close();
    if (UIS_)
        UIS_->close();
    TabSheet2Hide();
}

// The list is closed whenever its tab is left, so coming back opens it again.
void TfrmMail::TabSheet2Show() {
    if (!tblMail_->isActive())
        tblMail_->open();
    showCurrentMail();
}

// FormClose calls this whichever tab is shown, so the list may never have been opened or may be
// closed already.
void TfrmMail::TabSheet2Hide() {
    if (tblMail_ && tblMail_->isActive())
        tblMail_->close();
}

bool TfrmMail::tblMailFilterRecord(const db::Dataset& DataSet) const {
    // A row whose Send was left empty is unsent too, so that it is listed.
    return !DataSet.value(QStringLiteral("Send")).toBool();
}

// Brings the recipients, the position label and the grid's row in line with the dataset. It also
// runs with the dataset closed, and then empties both texts.
void TfrmMail::showCurrentMail() {
    const bool active = tblMail_->isActive();
    const int row = active ? tblMail_->recNo() : -1;
    memRecipients->setPlainText(row >= 0 ? tblMail_->value(QStringLiteral("Recipients")).toString()
                                         : QString());
    // recNo counts from 0, so the third of 7 mails shows as "3 / 7"; an empty list with recNo -1
    // shows "0 / 0".
    lblRecNo->setText(active ? QStringLiteral("%1 / %2").arg(row + 1).arg(tblMail_->recordCount())
                             : QString());
    // Set only when the rows differ, so a move that began in the grid is not sent back to it.
    if (row >= 0 && grdMail->currentIndex().row() != row)
        grdMail->setCurrentIndex(mailModel_->index(row, tblMail_->fieldIndex(QStringLiteral("ID"))));
}

// step is a dataset method without arguments, such as next or post. An exception, for example from
// a post that fails, is shown in a message box and does not leave the button's slot.
void TfrmMail::navigate(void (db::Dataset::*step)()) {
    if (!tblMail_->isActive())
        return;
    try {
        (tblMail_.get()->*step)();
    } catch (const std::exception& e) {
        core::showError(kTitle, errorText(e));
    }
}

void TfrmMail::deleteMail() {
    // recNo is below 0 when there is no current row, and then there is nothing to delete.
    if (!tblMail_->isActive() || tblMail_->recNo() < 0)
        return;
    if (core::ask(kTitle, QStringLiteral("Smazat záznam?"),
                  core::MessageButton::Ok | core::MessageButton::Cancel) != core::MessageButton::Ok)
        return;
    // Goes through navigate so that a failed delete is shown like any other error of the list.
    navigate(&db::Dataset::remove);
}

void TfrmMail::btnTestClick() {
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("InputQuery"));
    input.setWindowTitle(QStringLiteral("adresa"));
    input.setLabelText(QStringLiteral("Zadejte mail příjemce"));
    input.setTextValue(QStringLiteral("@"));
    if (input.exec() != QDialog::Accepted)
        return;
    // The input starts as "@", so confirming it untouched counts as giving no address.
    const QString address = input.textValue().trimmed();
    if (address.isEmpty() || address == QLatin1String("@"))
        return;
    core::WaitCursor wait;
    try {
        // The settings come from the Eparam dataset, into which the fields write while they are
        // edited, so a test does not have to wait for OK. Reading them sits inside the try, so
        // that its errors are shown like those of the sending.
        SmtpClient client(readMailSettings(*server_.DM().fftEparam), server_.clock());
        const QString sentTo = client.send({address, kTestText, kTestText, {}});
        core::showInformation(kTitle, QStringLiteral("Mail úspěšně odeslán na tyto adresy:\n\r") + sentTo);
    } catch (const std::exception& e) {
        core::showError(kTitle, QStringLiteral("Sending mail error: ") + errorText(e));
    }
}

} // namespace vtx::appserver
