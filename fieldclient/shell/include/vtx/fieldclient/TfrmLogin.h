#pragma once

#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/BarcodeReader.h"
#include "vtx/fieldclient/LoginRules.h"
#include "vtx/fieldclient/StartupOptions.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vtx {
class KeyboardLayouts;
}

namespace vtx::db {
class DatasetModel;
}

namespace vtx::fieldclient {

class CameraReaderWindow;

// What the login dialog takes from the main form.
struct LoginEnvironment {
    BarcodeReaderSettings reader;
    bool ParamPrihlCtecka = false;       // start the barcode reading as soon as the dialog shows
    std::function<void()> SpustitTabTip; // the on-screen keyboard, when a field takes the focus
    std::function<void()> playBarcode;   // the sound of a line read
    // Runs the synchronisation pre-check (which reports an unreachable server) and gives the central
    // database, or null when it failed.
    std::function<db::Database*()> serverForRefresh;
    std::shared_ptr<KeyboardLayouts> layouts; // null: the display's own
};

// Form storage of the login: the last user name.
inline const QString kKlicFrmLogin = QStringLiteral("\\Software\\Qorv\\KivoVTX\\frmLogin\\TfrmLogin");

// The login dialog: a user of the local working copy and a password, typed, scanned ("name/password") or
// given on the command line. OK only closes the dialog; the caller checks the entry with checkCredentials.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    TfrmLogin(db::Database& local, const StartupOptions& options, LoginEnvironment environment,
              QWidget* parent = nullptr);
    ~TfrmLogin() override;

    LoginEntry entry() const;
    // Keeps the name for the next start; only a name that logged in is worth offering again.
    void storeLastUser();

    QLabel* Label1;
    QComboBox* JmenoUIS;
    QLabel* Label2;
    QLineEdit* Password;
    QPushButton* btnOK;
    QPushButton* btnZpet;
    QPushButton* btnBarcode;
    QPlainTextEdit* MemoSnimac;
    QLineEdit* JmenoUISreg;
    QTimer* Timer;
    QTimer* TimerAutoPrihlaseni;

    void btnBarcodeClick();
    void PrihlaseniCteckouKamera();
    void ObnovitUzivatele();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void FormCreate();
    void FormShow();
    void MemoSnimacKeyPress();
    void SpustitKatanshi();
    void loginWithScannedCode(const QString& code);
    void setUserName(const QString& name);
    void spustitTabTip() const;

    db::Database& local_;
    StartupOptions options_;
    LoginEnvironment environment_;
    db::Dataset tblUISall;
    std::unique_ptr<db::DatasetModel> dsUISall; // goes before the dataset it shows
    QPointer<CameraReaderWindow> reader_;       // the camera reader window, closed by the line it types
    bool shown_ = false;
};

} // namespace vtx::fieldclient
