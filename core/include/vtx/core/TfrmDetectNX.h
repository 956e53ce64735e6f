#pragma once

#include "vtx/core/DatabaseDetector.h"
#include "vtx/core/MessageBoxes.h"

#include <QDialog>
#include <memory>
#include <optional>

class QButtonGroup;
class QTreeWidgetItem;

namespace Ui {
class TfrmDetectNX;
}

namespace vtx::core {

// Searches this computer and the configured servers for databases and lets the user pick one from the
// tree or enter one by hand. It only reports the choice; the caller stores it.
class TfrmDetectNX : public QDialog {
    Q_OBJECT

public:
    enum class Variant {
        FieldClientLocal,   // "Lokální dostupné databáze": local socket and embedded
        FieldClientCentral, // "Dostupné databáze VTX na serveru": TCP and embedded
        AppServer,          // "Dostupné databáze": all three protocols
    };

    // Item data of the tree's nodes.
    static constexpr int PictureRole = Qt::UserRole;
    static constexpr int StatePictureRole = Qt::UserRole + 1;
    static constexpr int ProtocolRole = Qt::UserRole + 2;

    // What a caller shows around the dialog after a failed connection, in the active language: the warning
    // before it opens (its three lines joined by "\n\r") and, when it is cancelled, strsErrServerConnect
    // followed by "\n\r" and the cause.
    static QString databaseUnavailableWarning();
    static QString connectionFailedMessage(const QString& cause);

    // port: the connection set's port (0 counts as 16000); the probes use it.
    TfrmDetectNX(Variant variant, const QString& dataFolder, int port, const db::Credentials& credentials,
                 QWidget* parent = nullptr);
    ~TfrmDetectNX() override;

    // The connection in use; its database gets picture 4 and the manual page offers its engine, server,
    // database and port.
    void setCurrent(int protocol, const QString& serverName, const QString& alias);
    // Wires the server-locality functions; until then no local server is assumed.
    void setLocalServerProbe(LocalServerProbe probe);
    // The choice after the dialog closed with OK.
    db::ConnectionSettings choice() const { return choice_; }

    // Fills the tree; run it after setCurrent and before showing the dialog.
    void DetekovatServery();

private:
    void FormCreate();
    void addEngineItems();
    void rgpProtocolClick(int protocol);
    void presetManualPage();
    void DetekovatProtokol(const DatabaseDetector& probe, int protocol);
    void NacistDatabazeServeru(const DatabaseDetector& probe, const QString& serverName, int protocol);
    QTreeWidgetItem* serverNode(const QString& serverName, int protocol);
    void ZapsatChybuDetekce(const QString& text);
    void treTelvaClick();
    void pgeDetectChange();
    void btnRegClick();
    bool VybratZeStromu();
    bool VybratRucne();
    bool UlozitVolbu(const QString& serverName, const QString& alias, int port, int protocol);
    bool TestPripojeni(const QString& serverName, const QString& alias, int port, int protocol);
    void btnTestClick();

    DatabaseDetector detector() const;
    // A text of the dialog's table in the active language.
    static QString text(const char* name);
    MessageButton message(MessageIcon icon, const QString& text, MessageButtons buttons = MessageButton::Ok);
    // The entered port; the embedded engine has none and keeps the set's.
    std::optional<int> manualPort() const;
    int manualProtocol() const;

    std::unique_ptr<Ui::TfrmDetectNX> ui_;
    Variant variant_;
    QString dataFolder_;
    int port_;
    db::Credentials credentials_;
    LocalServerProbe localServer_;
    QButtonGroup* engineItems_ = nullptr;
    db::ConnectionSettings current_{-1, {}, {}, 0};
    db::ConnectionSettings choice_;
};

} // namespace vtx::core
