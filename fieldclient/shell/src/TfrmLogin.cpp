/*
 * Asks for a user name and password in a dialog made for touch, and takes them from the keyboard,
 * a barcode or the start parameters. The constructor builds the widgets and binds the name list to
 * the local user table; the first show then fills in the name and starts the timers. A scanned
 * code and the automatic login both fill the same fields and click btnOK, so each way in ends in
 * accept. The dialog checks no password itself: its caller reads entry() after exec and calls
 * storeLastUser once the login is good.
 */
#include "vtx/fieldclient/TfrmLogin.h"

#include "TouchComboStyle.h"
#include "vtx/core/FormTexts.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/db/DatasetModel.h"
#include "vtx/fieldclient/CameraReaderWindow.h"
#include "vtx/fieldclient/ConsoleProgram.h"
#include "vtx/fieldclient/UsersCopy.h"
#include "vtx/platform/KeyboardLayouts.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/translations/MessageTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");
// FormCreate reads these two values and storeLastUser writes them; a changed name would lose the
// user remembered on existing terminals.
const QString kLastUser = QStringLiteral("JmenoUISreg_Text");
const QString kEditValue = QStringLiteral("JmenoUIS_EditValue");
// Big enough to hit with a finger on a tablet.
constexpr int kTouchHeight = 48;
constexpr int kTimerMs = 100;

} // namespace

TfrmLogin::TfrmLogin(db::Database& local, const StartupOptions& options, LoginEnvironment environment,
                     QWidget* parent)
    : QDialog(parent), local_(local), options_(options), environment_(std::move(environment)),
      tblUISall(local, db::Catalogue::local().require(QStringLiteral("m_Uis"))) {
    // btnBarcodeClick dereferences layouts without a test, so an environment that brings none gets
    // the system's here.
    if (!environment_.layouts)
        environment_.layouts = KeyboardLayouts::system();
    // The widgets must exist before FormCreate fills them, and the texts are translated once both
    // are done.
    buildForm();
    FormCreate();
    (new core::FormTexts(this, QStringLiteral("TfrmLogin")))->translate();
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::buildForm() {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login dialog"));
    QFont big = font();
    big.setPointSize(14);
    setFont(big);

    Label1 = new QLabel(QStringLiteral("Uživatelské jméno:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    JmenoUIS = new QComboBox(this);
    JmenoUIS->setObjectName(QStringLiteral("JmenoUIS"));
    JmenoUIS->setEditable(true);
    // A typed name must not be added as a row: the list shows the user table through its model.
    JmenoUIS->setInsertPolicy(QComboBox::NoInsert);
    JmenoUIS->setMaxVisibleItems(10);
    // The view is replaced first, because the style sheet below is set on whichever view the combo
    // box has at that moment.
    JmenoUIS->setView(new QListView(JmenoUIS));
    JmenoUIS->setStyle(TouchComboStyle::instance());
    JmenoUIS->view()->setStyleSheet(
        QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(kTouchHeight));
    Label2 = new QLabel(QStringLiteral("Heslo:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown in place of the style's own password mark.
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Label1->setBuddy(JmenoUIS);
    Label2->setBuddy(Password);

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // Enter belongs to the fields: Password presses OK itself, the scanner memo ends a code with it.
        button->setAutoDefault(false);
        button->setMinimumSize(140, kTouchHeight);
        return button;
    };
    btnOK = makeButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnZpet = makeButton(QStringLiteral("btnZpet"), QStringLiteral("Zpět"));
    btnBarcode = makeButton(QStringLiteral("btnBarcode"), QStringLiteral("Barcode"));
    MemoSnimac = new QPlainTextEdit(this);
    MemoSnimac->setObjectName(QStringLiteral("MemoSnimac"));
    MemoSnimac->setFixedSize(200, kTouchHeight);
    MemoSnimac->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoSnimac->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoSnimac->setFrameShape(QFrame::NoFrame);
    MemoSnimac->setStyleSheet(QStringLiteral("color: grey; font-weight: bold;"));
    // Hidden copy of the user name. It follows the text of JmenoUIS through the connection below,
    // and it is what FormShow offers and storeLastUser saves.
    JmenoUISreg = new QLineEdit(this);
    JmenoUISreg->setObjectName(QStringLiteral("JmenoUISreg"));
    JmenoUISreg->hide();
    for (QWidget* field : {static_cast<QWidget*>(JmenoUIS), static_cast<QWidget*>(Password)})
        field->setMinimumHeight(kTouchHeight);

    // Both timers fire once, 100 ms after their start, and are only started by FormShow. The delay
    // lets the dialog appear before a reader opens or OK is clicked.
    auto makeTimer = [this](const QString& name) {
        auto* timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setSingleShot(true);
        timer->setInterval(kTimerMs);
        return timer;
    };
    Timer = makeTimer(QStringLiteral("Timer"));
    TimerAutoPrihlaseni = makeTimer(QStringLiteral("TimerAutoPrihlaseni"));

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(JmenoUIS, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Password, 1, 1);
    fields->setColumnStretch(1, 1);
    fields->setVerticalSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBarcode);
    buttons->addWidget(MemoSnimac);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnZpet);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnZpet, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBarcode, &QPushButton::clicked, this, &TfrmLogin::btnBarcodeClick);
    connect(JmenoUIS, &QComboBox::currentTextChanged, JmenoUISreg, &QLineEdit::setText);
    // The activated signal comes only from a choice made by the user, so names set by setUserName
    // do not move the focus.
    connect(JmenoUIS, &QComboBox::activated, Password, [this] { Password->setFocus(); });
    connect(Timer, &QTimer::timeout, this, [this] {
        btnBarcodeClick();
        QCoreApplication::processEvents();
    });
    connect(TimerAutoPrihlaseni, &QTimer::timeout, btnOK, &QPushButton::click);
    // Double clicks on a label, focus changes and single keys have no signal to connect to here,
    // so eventFilter picks them out for these widgets.
    for (QObject* watched : {static_cast<QObject*>(Label1), static_cast<QObject*>(JmenoUIS),
                             static_cast<QObject*>(Password), static_cast<QObject*>(MemoSnimac)})
        watched->installEventFilter(this);
}

void TfrmLogin::FormCreate() {
    // The index is chosen before the table is opened, and the table is open before the model and
    // the field index are taken from it.
    tblUISall.setIndexName(QStringLiteral("ByJmeno"));
    tblUISall.open();
    dsUISall = std::make_unique<db::DatasetModel>(tblUISall);
    // The column after the model: the drop-down list takes no column its model does not have.
    JmenoUIS->setModel(dsUISall.get());
    JmenoUIS->setModelColumn(tblUISall.fieldIndex(QStringLiteral("JMENOUIS")));

    const RegistryKey fstLogin(kKlicFrmLogin);
    // Setting the combo box text also changes JmenoUISreg through currentTextChanged. The stored
    // last user therefore has to be set after it, or it would be overwritten.
    JmenoUIS->setCurrentText(fstLogin.readString(kEditValue).value_or(QString()));
    JmenoUISreg->setText(fstLogin.readString(kLastUser).value_or(QString()));
}

void TfrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can receive more than one show event. Without the flag a later one would reset the
    // name and start the timers again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmLogin::FormShow() {
    setUserName(JmenoUISreg->text());
    // The last user's name is offered, not imposed: a name typed over it replaces it.
    JmenoUIS->setFocus();
    JmenoUIS->lineEdit()->selectAll();
    if (environment_.ParamPrihlCtecka)
        Timer->start();
    // A user name among the start parameters replaces the remembered one and logs in by itself.
    // The copy to JmenoUISreg is made by hand, since currentTextChanged stays silent when the text
    // is already the same.
    if (!options_.parameter2.isEmpty()) {
        setUserName(options_.parameter2);
        JmenoUISreg->setText(JmenoUIS->currentText());
        Password->setText(options_.parameter3);
        TimerAutoPrihlaseni->start();
    }
}

// Selects the name in the list, or shows it as free text if it is not there. The match covers the
// whole text but ignores case, so "novak" selects a row "Novak" and takes over its spelling. An
// empty name is not searched for and clears the field.
void TfrmLogin::setUserName(const QString& name) {
    const int row = name.isEmpty() ? -1 : JmenoUIS->findText(name, Qt::MatchFixedString);
    JmenoUIS->setCurrentIndex(row);
    // This must follow setCurrentIndex, because an index of -1 empties the edit field.
    if (row < 0)
        JmenoUIS->setEditText(name);
}

// Both accept and reject come through here. Stopping the timers keeps a pending one from opening a
// reader or clicking OK on a dialog that is already closed.
void TfrmLogin::done(int result) {
    Timer->stop();
    TimerAutoPrihlaseni->stop();
    QDialog::done(result);
}

// Called by the main form only after the credentials were accepted, so a failed attempt does not
// replace the remembered name. The password is not stored.
void TfrmLogin::storeLastUser() {
    RegistryKey fstLogin(kKlicFrmLogin);
    fstLogin.writeString(kLastUser, JmenoUISreg->text());
    fstLogin.writeString(kEditValue, JmenoUIS->currentText());
}

LoginEntry TfrmLogin::entry() const {
    return {JmenoUIS->currentText(), Password->text()};
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (watched == Label1)
            ObnovitUzivatele();
        else if (watched == Password)
            spustitTabTip();
        break;
    // The event is passed on after the keyboard was requested; swallowing it would leave the field
    // without its normal focus handling.
    case QEvent::FocusIn:
        if (watched == JmenoUIS || watched == Password)
            spustitTabTip();
        break;
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (watched == MemoSnimac && isLineEnd(key)) {
            MemoSnimacKeyPress();
            // The key is consumed, so no line break is left in the memo, which was just cleared
            // for the next code.
            return true;
        }
        if (watched == Password && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
            btnOK->click();
            // Consumed as well, so that the dialog does not handle the same Enter a second time.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::spustitTabTip() const {
    if (environment_.SpustitTabTip)
        environment_.SpustitTabTip();
}

// Makes the configured reader ready. The two scanners type into MemoSnimac, so they only need the
// focus there; a webcam needs a program started, and which one depends on WebcamAppPath. Also run
// by Timer when the reader is to start with the dialog.
void TfrmLogin::btnBarcodeClick() {
    switch (environment_.reader.paramCtecka) {
    case BarcodeReaderSettings::Scanner:
        MemoSnimac->setFocus();
        break;
    case BarcodeReaderSettings::BluetoothScanner:
        // The scanner sends English key codes.
        if (!switchKeyboardLayout(*environment_.layouts, QStringLiteral("Cz"), QStringLiteral("En")))
            core::showWarning(kTitle, translations::IDS(QStringLiteral("TfrmLogin"), 12));
        // The focus moves even if the layout could not be switched: the user has been warned and
        // can still scan.
        MemoSnimac->setFocus();
        break;
    case BarcodeReaderSettings::Webcam:
        if (const QString proc = readerNotStarting(environment_.reader, false); !proc.isEmpty()) {
            core::showWarning(kTitle, proc);
            break;
        }
        switch (cameraReaderIn(environment_.reader.WebcamAppPath)) {
        case CameraReader::Katanshi:
            SpustitKatanshi();
            break;
        case CameraReader::ZBar:
            PrihlaseniCteckouKamera();
            break;
        default: // bcWebCam and Fun2D do not serve the login: said above
            break;
        }
        break;
    default:
        break;
    }
}

void TfrmLogin::SpustitKatanshi() {
    // The reader types the code into the memo; it is closed again when a line arrives.
    reader_ = CameraReaderWindow::openOrRaise(this, videoDevice(environment_.reader), MemoSnimac);
    MemoSnimac->setFocus();
}

void TfrmLogin::PrihlaseniCteckouKamera() {
    // Unlike the other readers, this one gives the code as program output, so it does not pass
    // through the memo.
    const QString code =
        OdstranitKonceRadku(SpustitKonzolovyProgram(zbarcamCall(environment_.reader), QDir::rootPath()));
    // No code read means nothing to log in with; the fields stay as they are and no sound is
    // played.
    if (code.isEmpty())
        return;
    if (environment_.playBarcode)
        environment_.playBarcode();
    loginWithScannedCode(code);
}

void TfrmLogin::MemoSnimacKeyPress() {
    // The text is taken before the memo is cleared. Clearing it even for an empty line makes the
    // next code start in an empty memo.
    const QString code = OdstranitKonceRadku(MemoSnimac->toPlainText().trimmed());
    MemoSnimac->clear();
    if (reader_)
        reader_->close();
    if (environment_.playBarcode)
        environment_.playBarcode();
    if (!code.isEmpty())
        loginWithScannedCode(code);
}

void TfrmLogin::loginWithScannedCode(const QString& code) {
    // Starts from what the fields hold now, so a part that applyScannedCode does not change is put
    // back as it was typed.
    LoginEntry scanned = entry();
    applyScannedCode(code, scanned);
    setUserName(scanned.jmenoUIS);
    Password->setText(scanned.heslo);
    // Lets the filled fields be painted before the click closes the dialog.
    QCoreApplication::processEvents();
    btnOK->click();
}

void TfrmLogin::ObnovitUzivatele() {
    // The callback may be unset or return null. The main form's version has then already shown its
    // own warning, so nothing is said here.
    db::Database* central = environment_.serverForRefresh ? environment_.serverForRefresh() : nullptr;
    if (!central)
        return;
    // The namespace is needed: inside the class the plain name finds this method, not the function
    // that copies the users.
    const bool copied = fieldclient::ObnovitUzivatele(*central, local_);
    // The name is kept as text, not as a row number, because the refreshed table may have its rows
    // in other places.
    const QString name = JmenoUIS->currentText();
    tblUISall.refresh();
    setUserName(name);
    if (copied)
        core::showInformation(kTitle, QStringLiteral("Refresh UIS OK"));
}

} // namespace vtx::fieldclient
