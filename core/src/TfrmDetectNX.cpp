/*
 * Searches servers for databases, shows them in a tree, and lets the user pick one there or enter
 * the connection by hand. The caller names the connection in use with setCurrent before
 * DetekovatServery, because the server list, the manual page and the in-use mark are all taken
 * from it. Detection runs protocol by protocol, then server by server, and errors land in the tree
 * or in a message without ending the search. Either way of choosing ends in UlozitVolbu, which
 * fills choice_, after which btnRegClick accepts the dialog.
 */
#include "vtx/core/TfrmDetectNX.h"

#include "ui_TfrmDetectNX.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"
#include "vtx/translations/MessageTable.h"
#include "vtx/translations/StoredLanguage.h"

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>

namespace vtx::core {

namespace {

// What differs between the variants. The order of protocolsDetected is the order of the search and
// so of the servers in the tree.
struct VariantTraits {
    const char* caption;
    QList<int> protocolsDetected;
    bool fieldClient; // reads "Lang" and keeps its settings under KivoVTX
};

// The engines of the manual page, by the protocol number a settings set stores for them.
struct EngineItem {
    // UTF-8 bytes, to be read with QString::fromUtf8; a Latin-1 conversion would spoil the
    // accents.
    const char* text;
    int protocol;
};

const EngineItem engineItems[] = {
    {"Vestavěná databáze (soubor)", EmbeddedProtocol},
    {"PostgreSQL přes TCP/IP", TcpProtocol},
    {"PostgreSQL na tomto počítači (socket)", LocalSocketProtocol},
};

constexpr int postgresPort = 5432;
// The settings sets' default port, which no PostgreSQL server listens on.
constexpr int defaultSetPort = 16000;
const QString postgresDefaultServer = QStringLiteral("localhost");

const VariantTraits& traitsOf(TfrmDetectNX::Variant variant) {
    static const VariantTraits local{
        "Lokální dostupné databáze", {LocalSocketProtocol, EmbeddedProtocol}, true};
    static const VariantTraits central{
        "Dostupné databáze VTX na serveru", {TcpProtocol, EmbeddedProtocol}, true};
    static const VariantTraits appServer{
        "Dostupné databáze", {TcpProtocol, LocalSocketProtocol, EmbeddedProtocol}, false};
    switch (variant) {
    case TfrmDetectNX::Variant::FieldClientLocal:
        return local;
    case TfrmDetectNX::Variant::FieldClientCentral:
        return central;
    case TfrmDetectNX::Variant::AppServer:
        break;
    }
    return appServer;
}

QString settingsKeyOf(const VariantTraits& traits) {
    return traits.fieldClient ? QStringLiteral("\\Software\\Qorv\\KivoVTX")
                              : QStringLiteral("\\Software\\Qorv\\VtxAppServ");
}

// A text with one "%s" (the English table also writes "% s") filled in.
QString formatDetectDialogText(const QString& text, const QString& argument) {
    static const QRegularExpression placeholder(QStringLiteral("% ?s"));
    QString result = text;
    const QRegularExpressionMatch match = placeholder.match(result);
    // Replaces the first placeholder only and inserts the argument literally, so a database name
    // containing "%s" or "%1" is not expanded again. A text without a placeholder comes back
    // unchanged.
    if (match.hasMatch())
        result.replace(match.capturedStart(), match.capturedLength(), argument);
    return result;
}

// Used for message texts. Whatever is neither TCP nor the local socket, the embedded engine
// included, is called COM.
QString protocolName(int protocol) {
    switch (protocol) {
    case TcpProtocol:
        return QStringLiteral("TCP/IP");
    case LocalSocketProtocol:
        return QStringLiteral("NP");
    default:
        return QStringLiteral("COM");
    }
}

// Messages break their lines with LF, then CR.
const QString lineBreak = QStringLiteral("\n\r");
// Positions in the pictures array below. Positions 1 and 2 have no name here because they are
// reached as protocol + 1.
constexpr int pictureServer = 0;
constexpr int pictureServerFailed = 3;
constexpr int pictureInUse = 4;
constexpr int pictureOther = 5;
constexpr int pictureError = 6;

// Pictures 0-6 of the tree: server, TCP/IP, named pipe, embedded (also a server that failed), database in
// use, other database, error text.
QPixmap picture(const QStyle* style, int index, int size) {
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_ComputerIcon,       QStyle::SP_DriveNetIcon,      QStyle::SP_DirLinkIcon,
        QStyle::SP_DriveHDIcon,        QStyle::SP_DialogApplyButton, QStyle::SP_FileIcon,
        QStyle::SP_MessageBoxCritical,
    };
    // The index is not checked; it must lie between 0 and 6.
    return style->standardIcon(pictures[index]).pixmap(size);
}

// A node's icon: the state picture (a server's protocol) left of its picture, as the tree shows both.
void setPictures(QTreeWidgetItem* node, int pictureIndex, int statePicture) {
    // The roles carry meaning beyond the icon: treTelvaClick and VybratZeStromu read PictureRole
    // to decide whether a node can be chosen.
    node->setData(0, TfrmDetectNX::PictureRole, pictureIndex);
    node->setData(0, TfrmDetectNX::StatePictureRole, statePicture);
    // The style comes from the tree, so the node must already be inserted in it; a detached node
    // has no tree widget.
    const QStyle* style = node->treeWidget()->style();
    const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
    QPixmap both(2 * size, size);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    // A negative statePicture means none: the picture then moves to the left half and the right
    // half stays transparent, which keeps the icons of all nodes equally wide.
    int x = 0;
    if (statePicture >= 0) {
        painter.drawPixmap(0, 0, picture(style, statePicture, size));
        x = size;
    }
    painter.drawPixmap(x, 0, picture(style, pictureIndex, size));
    node->setIcon(0, QIcon(both));
}

// Names compare without regard to case, so "LOCALHOST" and "localhost" are one server. The port
// takes no part in the comparison.
bool isInUse(const db::ConnectionSettings& node, const db::ConnectionSettings& current) {
    if (node.alias.compare(current.alias, Qt::CaseInsensitive) != 0)
        return false;
    // The embedded engine is reached whatever protocol the set names.
    if (node.isEmbedded() || current.isEmbedded())
        return node.isEmbedded() && current.isEmbedded();
    return node.protocol == current.protocol &&
           node.serverName.compare(current.serverName, Qt::CaseInsensitive) == 0;
}

} // namespace

TfrmDetectNX::TfrmDetectNX(Variant variant, const QString& dataFolder, int port,
                           const db::Credentials& credentials, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmDetectNX>()), variant_(variant), dataFolder_(dataFolder),
      port_(port), credentials_(credentials) {
    ui_->setupUi(this);
    setWindowFlag(Qt::Tool);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    // Twice the usual width, to match the double pixmap setPictures draws; a square size would
    // shrink it.
    ui_->treTelva->setIconSize(QSize(2 * size, size));
    addEngineItems();
    connect(ui_->btnReg, &QPushButton::clicked, this, &TfrmDetectNX::btnRegClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->btnTest, &QPushButton::clicked, this, &TfrmDetectNX::btnTestClick);
    connect(ui_->treTelva, &QTreeWidget::currentItemChanged, this, &TfrmDetectNX::treTelvaClick);
    connect(ui_->pgeDetect, &QTabWidget::currentChanged, this, &TfrmDetectNX::pgeDetectChange);
    FormCreate();
}

// Defined here, where Ui::TfrmDetectNX is a complete type, as the unique_ptr needs to delete it.
TfrmDetectNX::~TfrmDetectNX() = default;

void TfrmDetectNX::addEngineItems() {
    engineItems_ = new QButtonGroup(this);
    for (const EngineItem& item : engineItems) {
        auto* button = new QRadioButton(QString::fromUtf8(item.text), ui_->rgpProtocol);
        ui_->rgpProtocol->layout()->addWidget(button);
        // The protocol number is the button's id, so checkedId returns the protocol directly.
        engineItems_->addButton(button, item.protocol);
    }
    // The signal also comes from the button being switched off; without the test the handler would
    // run for the old protocol too.
    connect(engineItems_, &QButtonGroup::idToggled, this, [this](int protocol, bool checked) {
        if (checked)
            rgpProtocolClick(protocol);
    });
    // Checked after the connection is made, so that rgpProtocolClick runs and puts the page into
    // its embedded state.
    engineItems_->button(EmbeddedProtocol)->setChecked(true);
}

// The embedded engine has one server and no port; PostgreSQL needs a host and listens on its usual port
// unless told otherwise.
void TfrmDetectNX::rgpProtocolClick(int protocol) {
    const bool embedded = protocol == EmbeddedProtocol;
    // Coming from the embedded engine, the box still holds that engine's server name, which no
    // PostgreSQL host has, so it gives way to localhost. A host the user typed stays.
    if (embedded)
        ui_->edtServer->setText(embeddedServerName.toString());
    else if (db::ConnectionSettings{protocol, ui_->edtServer->text(), {}, 0}.isEmbedded())
        ui_->edtServer->setText(postgresDefaultServer);
    // Fills an empty box only; a port already entered survives a change of engine.
    if (!embedded && ui_->edtPort->text().trimmed().isEmpty())
        ui_->edtPort->setText(QString::number(postgresPort));
    ui_->edtServer->setEnabled(!embedded);
    ui_->edtPort->setEnabled(!embedded);
}

// Copies the connection in use to the manual page, overwriting what was entered there. The server
// name is set before the engine because rgpProtocolClick reads it and may replace it.
void TfrmDetectNX::presetManualPage() {
    const bool embedded = current_.isEmbedded();
    const int protocol = embedded                                   ? EmbeddedProtocol
                         : current_.protocol == LocalSocketProtocol ? LocalSocketProtocol
                                                                    : TcpProtocol;
    // With the embedded engine or the default 16000 the box offers 5432; a set using 5433 keeps
    // 5433.
    ui_->edtPort->setText(
        QString::number(embedded || current_.port == defaultSetPort ? postgresPort : port_));
    ui_->edtServer->setText(current_.serverName);
    // The application server variant keeps the name FormCreate entered.
    if (variant_ != Variant::AppServer)
        ui_->edtDatabase->setText(current_.alias);
    QAbstractButton* item = engineItems_->button(protocol);
    // Checking a button that is already checked emits no signal, so the handler has to be called
    // directly to refresh the boxes.
    if (item->isChecked())
        rgpProtocolClick(protocol);
    else
        item->setChecked(true);
}

void TfrmDetectNX::FormCreate() {
    const VariantTraits& traits = traitsOf(variant_);
    QString caption = QString::fromUtf8(traits.caption);
    // 0 stands for a port that was not given. Settled here, in the constructor, so that setCurrent
    // and the detector later see the final port.
    if (port_ == 0)
        port_ = 16000;
    if (port_ != 16000)
        caption += QStringLiteral(" PORT : %1").arg(port_);
    setWindowTitle(caption);
    if (variant_ == Variant::AppServer)
        ui_->edtDatabase->setText(QStringLiteral("VORTANEX"));
    ui_->pgeDetect->setCurrentWidget(ui_->tabAutoDet);
    ui_->lblState->clear();
    ui_->btnReg->setEnabled(false);
    // Hidden until ZapsatChybuDetekce has something to show.
    ui_->pgeDetect->setTabVisible(ui_->pgeDetect->indexOf(ui_->tabErrors), false);
    // Without a stored language the active one stays as it is; the application server variant does
    // not look for one.
    if (traits.fieldClient)
        if (const std::optional<translations::Language> language =
                translations::storedLanguage(settingsKeyOf(traits)))
            translations::LanguageDispatcher::instance().setActiveLanguage(*language);
}

void TfrmDetectNX::setCurrent(int protocol, const QString& serverName, const QString& alias) {
    // Takes the dialog's own port, since the caller passes none.
    current_ = {protocol, serverName, alias, port_};
}

void TfrmDetectNX::setLocalServerProbe(LocalServerProbe probe) {
    localServer_ = std::move(probe);
}

QString TfrmDetectNX::text(const char* name) {
    return translations::MessageTable::of(QStringLiteral("TfrmDetectNX")).text(QString::fromLatin1(name));
}

MessageButton TfrmDetectNX::message(MessageIcon icon, const QString& text, MessageButtons buttons) {
    return MessageBoxes::current().show(icon, windowTitle(), text, buttons, this);
}

// Built anew for each call, so it picks up the present value of DetectHosts, the current server
// and the local probe. A missing registry value counts as an empty host list.
DatabaseDetector TfrmDetectNX::detector() const {
    const QString hosts = RegistryKey(settingsKeyOf(traitsOf(variant_)))
                              .readString(QStringLiteral("DetectHosts"))
                              .value_or(QString());
    return DatabaseDetector(
        {dataFolder_, port_, credentials_, serversToProbe(current_.serverName, hosts), localServer_});
}

// Starts from an empty tree, so it can be run again. The one detector serves all protocols of this
// run.
void TfrmDetectNX::DetekovatServery() {
    WaitCursor wait;
    ui_->treTelva->clear();
    presetManualPage();
    const DatabaseDetector probe = detector();
    for (int protocol : traitsOf(variant_).protocolsDetected)
        DetekovatProtokol(probe, protocol);
    ui_->treTelva->expandAll();
}

void TfrmDetectNX::DetekovatProtokol(const DatabaseDetector& probe, int protocol) {
    // Caught per protocol: when the servers of one cannot be listed, the user is told and the next
    // protocol is still tried.
    try {
        for (const QString& server : probe.servers(protocol))
            NacistDatabazeServeru(probe, server, protocol);
    } catch (const Error& e) {
        message(MessageIcon::Error, formatDetectDialogText(text("strsErrDetect"), protocolName(protocol)) +
                                        lineBreak + e.fullMessage());
    }
}

// Finds or creates the node of a server. Comparing with the last node is enough because the
// databases of one server are added in one go. The protocol is part of the match, so localhost
// over TCP and localhost over the socket get separate nodes.
QTreeWidgetItem* TfrmDetectNX::serverNode(const QString& serverName, int protocol) {
    QTreeWidget* tree = ui_->treTelva;
    const int count = tree->topLevelItemCount();
    QTreeWidgetItem* last = count > 0 ? tree->topLevelItem(count - 1) : nullptr;
    if (last && last->text(0) == serverName && last->data(0, ProtocolRole).toInt() == protocol)
        return last;
    auto* node = new QTreeWidgetItem(tree, {serverName});
    node->setData(0, ProtocolRole, protocol);
    // The protocol's picture sits at its number plus one, so a new protocol needs its picture at
    // that position.
    setPictures(node, pictureServer, protocol + 1);
    return node;
}

void TfrmDetectNX::NacistDatabazeServeru(const DatabaseDetector& probe, const QString& serverName,
                                         int protocol) {
    try {
        // The server node is requested inside the loop, so a server that answers with no databases
        // does not appear in the tree.
        for (const QString& alias : probe.databases(serverName, protocol, port_)) {
            auto* node = new QTreeWidgetItem(serverNode(serverName, protocol), {alias});
            const bool inUse = isInUse({protocol, serverName, alias, port_}, current_);
            setPictures(node, inUse ? pictureInUse : pictureOther, -1);
        }
    } catch (const Error& e) {
        ZapsatChybuDetekce(e.fullMessage());
        // The failure usually comes before any database was added, so this call creates the node;
        // otherwise it returns the existing one, whose picture is then changed. The error text
        // hangs below it as a child that cannot be chosen.
        QTreeWidgetItem* server = serverNode(serverName, protocol);
        setPictures(server, pictureServerFailed, protocol + 1);
        setPictures(new QTreeWidgetItem(server, {e.fullMessage()}), pictureError, -1);
    }
}

void TfrmDetectNX::ZapsatChybuDetekce(const QString& text) {
    ui_->mmoErrors->appendPlainText(text);
    ui_->pgeDetect->setTabVisible(ui_->pgeDetect->indexOf(ui_->tabErrors), true);
}

void TfrmDetectNX::treTelvaClick() {
    const QWidget* page = ui_->pgeDetect->currentWidget();
    const QTreeWidgetItem* node = ui_->treTelva->currentItem();
    // -1 matches no picture, so an empty selection on the detection page disables the button.
    const int pictureIndex = node ? node->data(0, PictureRole).toInt() : -1;
    // The manual page always allows the click, since its entries are checked in VybratRucne. A
    // database in use enables the button as well, but VybratZeStromu then answers with the request
    // to pick one.
    ui_->btnReg->setEnabled(
        page == ui_->tabManualDet ||
        (page == ui_->tabAutoDet && (pictureIndex == pictureInUse || pictureIndex == pictureOther)));
}

// The page decides as much as the selected node.
void TfrmDetectNX::pgeDetectChange() {
    treTelvaClick();
}

void TfrmDetectNX::btnRegClick() {
    const QWidget* page = ui_->pgeDetect->currentWidget();
    // On a page other than these two nothing is chosen. A refused or cancelled choice leaves the
    // dialog open for another try.
    const bool chosen =
        page == ui_->tabAutoDet ? VybratZeStromu() : page == ui_->tabManualDet && VybratRucne();
    if (chosen)
        accept();
}

bool TfrmDetectNX::UlozitVolbu(const QString& serverName, const QString& alias, int port, int protocol) {
    // The fields go in the order protocol, server, alias, port, which differs from the order of
    // the parameters.
    choice_ = {protocol, serverName, alias, port};
    return true;
}

bool TfrmDetectNX::VybratZeStromu() {
    const QTreeWidgetItem* node = ui_->treTelva->currentItem();
    // Servers, error texts and the database already in use all carry other pictures and are turned
    // away here.
    if (!node || node->data(0, PictureRole).toInt() != pictureOther) {
        message(MessageIcon::Error, text("strsPickAlias"));
        return false;
    }
    const QString alias = node->text(0);
    // No and Cancel have the same effect: the dialog stays open and choice_ is untouched.
    if (message(MessageIcon::Question, formatDetectDialogText(text("strsZmenaReg"), alias),
                MessageButton::Yes | MessageButton::No | MessageButton::Cancel) != MessageButton::Yes)
        return false;
    // Never null here: pictureOther is given only to database nodes, which are created below a
    // server node.
    const QTreeWidgetItem* server = node->parent();
    // A choice from the tree always reports the default port; the caller keeps its own.
    UlozitVolbu(server->text(0), alias, 16000, server->data(0, ProtocolRole).toInt());
    message(MessageIcon::Information, text("strsRegDone"));
    return true;
}

std::optional<int> TfrmDetectNX::manualPort() const {
    // The embedded engine has no port, so the box, disabled and perhaps empty, is not read and
    // cannot cause an error.
    if (manualProtocol() == EmbeddedProtocol)
        return port_;
    bool number = false;
    const int port = ui_->edtPort->text().trimmed().toInt(&number);
    // An empty box fails the conversion and 70000 fails the range; both give no value, which
    // callers report as a port error. 0 is accepted.
    if (!number || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

int TfrmDetectNX::manualProtocol() const {
    return engineItems_->checkedId();
}

// Checks the entries first, then asks, then tries the connection, and fills choice_ last, so a
// failure at any step leaves the earlier choice in place.
bool TfrmDetectNX::VybratRucne() {
    const std::optional<int> port = manualPort();
    if (!port) {
        message(MessageIcon::Error, text("strsErrPort"));
        return false;
    }
    const QString server = ui_->edtServer->text().trimmed();
    const QString database = ui_->edtDatabase->text().trimmed();
    if (server.isEmpty() || database.isEmpty()) {
        message(MessageIcon::Error, text("strsErrServerName"));
        return false;
    }
    if (message(MessageIcon::Question, formatDetectDialogText(text("strsZmenaReg"), database),
                MessageButton::Yes | MessageButton::No | MessageButton::Cancel) != MessageButton::Yes)
        return false;
    const int protocol = manualProtocol();
    if (!TestPripojeni(server, database, *port, protocol)) {
        message(MessageIcon::Error, text("strsErrServerConnect"));
        return false;
    }
    UlozitVolbu(server, database, *port, protocol);
    message(MessageIcon::Information, text("strsRegDone"));
    return true;
}

bool TfrmDetectNX::TestPripojeni(const QString& serverName, const QString& alias, int port, int protocol) {
    WaitCursor wait;
    try {
        // Reaching the server is not enough: the database must be in its list, compared without
        // regard to case.
        return detector().databases(serverName, protocol, port).contains(alias, Qt::CaseInsensitive);
    } catch (const Error& e) {
        // The caller shows a general message, so the cause is kept on the errors page.
        ZapsatChybuDetekce(e.fullMessage());
        return false;
    }
}

void TfrmDetectNX::btnTestClick() {
    // This text is also the one for a failed connection. Set first, it remains in the label when
    // the checks below return early.
    ui_->lblState->setText(text("IDS_9"));
    // Lets the label repaint before the work that follows blocks the event loop.
    QCoreApplication::processEvents();
    const QString server = ui_->edtServer->text().trimmed();
    if (server.isEmpty()) {
        message(MessageIcon::Error, text("strsErrServerName"));
        return;
    }
    const std::optional<int> port = manualPort();
    if (!port) {
        message(MessageIcon::Error, text("strsErrPort"));
        return;
    }
    QElapsedTimer elapsed;
    // The time shown covers building the detector and listing the databases.
    elapsed.start();
    ui_->lblState->setText(text("IDS_10"));
    QCoreApplication::processEvents();
    try {
        const QStringList databases = detector().databases(server, manualProtocol(), *port);
        QString state = text("IDS_11") + QString::number(elapsed.elapsed()) + QStringLiteral(" ms");
        // A server that answers without the entered database still counts as reached; the label
        // just gains a second line saying so.
        if (!databases.contains(ui_->edtDatabase->text().trimmed(), Qt::CaseInsensitive))
            state += lineBreak + text("IDS_13");
        ui_->lblState->setText(state);
    } catch (const Error& e) {
        // The cause goes into the label, not to the errors page as in TestPripojeni.
        ui_->lblState->setText(text("IDS_9") + lineBreak + e.fullMessage());
    }
}

QString TfrmDetectNX::databaseUnavailableWarning() {
    return text("strsDatabazeNedostupna");
}

// Opens with the same text as a failed manual choice and puts the cause on the next line.
QString TfrmDetectNX::connectionFailedMessage(const QString& cause) {
    return text("strsErrServerConnect") + lineBreak + cause;
}

} // namespace vtx::core
