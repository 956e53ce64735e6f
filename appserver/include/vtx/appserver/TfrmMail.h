#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vtx::db {
class Dataset;
class DatasetModel;
} // namespace vtx::db

namespace vtx::appserver {

class AppServer;
class TDBDateTimePicker;

// The mail settings: the company's SMTP settings (Eparam, stored by OK, dropped by "Zpět"), the mail switch
// and the receiver of failure messages on the server's settings row (stored with that row, not by OK), the
// minute of the daily test (Param, stored by OK), a test mail, and the unsent mails of the queue, which can
// be deleted. The password is shown masked.
class TfrmMail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMail(AppServer& server, QWidget* parent = nullptr);
    ~TfrmMail() override;

    void FormCreate();
    void FormClose();
    void BitBtn1Click();
    void TabSheet2Show();
    void TabSheet2Hide();
    bool tblMailFilterRecord(const db::Dataset& DataSet) const;
    void cxDBLookupComboBox2PropertiesChange();
    // Asks for the receiver's address, sends the test mail with the settings on screen and tells how it went.
    void btnTestClick();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QGroupBox* GroupBox1;
    QLineEdit* edtSMTPhost;
    QLineEdit* edtSMTPmail;
    QLineEdit* edtSMTPuserID;
    QLineEdit* edtSMTPpassword;
    QLineEdit* edtSMTPport;
    QLineEdit* edtSMTPname;
    QPushButton* btnTest;
    QCheckBox* chkSMTPbezDiakritiky;
    QCheckBox* chkSMTPaddAtach;
    QCheckBox* cxDBCheckBox1;
    QComboBox* cxDBLookupComboBox2;
    QLabel* lJmenoUIS;
    TDBDateTimePicker* dtpDenniTestHlasKdy;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    // "Neodeslané maily"
    QLabel* lblRecNo;
    QTableView* grdMail;
    QPushButton* navFirst;
    QPushButton* navPrior;
    QPushButton* navNext;
    QPushButton* navLast;
    QPushButton* navDelete;
    QPushButton* navEdit;
    QPushButton* navPost;
    QPushButton* navCancel;
    QPushButton* navRefresh;
    QPlainTextEdit* memRecipients;

    // The form's own tables, null while closed.
    db::Dataset* UIS() const { return UIS_.get(); }
    db::Dataset* tblMail() const { return tblMail_.get(); }

    void done(int result) override;

private:
    QWidget* createSettingsTab();
    QWidget* createQueueTab();
    QLineEdit* boundEdit(const char* field, QWidget* parent);
    QCheckBox* boundCheckBox(const QString& caption, const char* field, QWidget* parent);
    void showEparam();
    void editEparam(const QString& field, const QVariant& value);
    void editSettingsRow(const QString& field, const QVariant& value);
    void fillUsers();
    void showCurrentMail();
    void navigate(void (db::Dataset::*step)());
    void deleteMail();

    AppServer& server_;
    std::unique_ptr<db::Dataset> UIS_;
    std::unique_ptr<db::Dataset> tblMail_;
    db::DatasetModel* mailModel_ = nullptr;
    bool loading_ = false;
    bool closed_ = false;
};

} // namespace vtx::appserver
