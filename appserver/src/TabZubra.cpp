/*
 * Shows a settings page with an interface folder, a receiver for error messages and a read-only
 * grid over Pohyby, and runs the Zubra import and export on a button press. Each showing goes
 * through tsZUBRAShow, which builds the two datasets once, reloads them and refills the receiver
 * list. Uis_ and Pohyby_ are created together, so testing one of them stands for both. When the
 * server changes its database, the bound signal moves both datasets to the new one.
 */
#include "vtx/appserver/TabZubra.h"

#include "CurrentRowEdit.h"
#include "InterfaceTestRun.h"
#include "vtx/appserver/AppServer.h"
#include "vtx/appserver/CestaEdit.h"
#include "vtx/appserver/ProgramName.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Catalogue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtx::appserver {

TabZubra::TabZubra(AppServer& server, QWidget* parent) : QWidget(parent), server_(server) {
    setObjectName(QStringLiteral("tsZUBRA"));
    folder = new CestaEdit(QStringLiteral("cxDBShellComboBox3"), this);
    cxDBLookupComboBox3 = new QComboBox(this);
    cxDBLookupComboBox3->setObjectName(QStringLiteral("cxDBLookupComboBox3"));
    grid = new core::DatasetGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setReadOnly(true);
    LMDButton1 = new QPushButton(QStringLiteral("Test"), this);
    LMDButton1->setObjectName(QStringLiteral("LMDButton1"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Cesta"), folder);
    fields->addRow(QStringLiteral("Zpráva o chybách pro"), cxDBLookupComboBox3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(grid, 1);
    layout->addWidget(LMDButton1, 0, Qt::AlignLeft);

    connect(LMDButton1, &QPushButton::clicked, this, &TabZubra::LMDButton1Click);
    connect(cxDBLookupComboBox3, &QComboBox::activated, this, [this](int index) {
        // The entry's data is the KODUIS of the chosen user. Choosing the blank first entry passes
        // a null value, which clears the receiver.
        if (!loading_)
            editCurrentRow(server_.tblVtxAppServ(), QStringLiteral("MessageUIS1"),
                           cxDBLookupComboBox3->itemData(index));
    });
    // The lists follow the database the server connects to, and let go of one that goes.
    connect(&server_.DM(), &TDM::bound, this, [this] {
        // Until the first complete showing there is nothing to move; the datasets are then created
        // on whatever database is current.
        if (!Uis_)
            return;
        Uis_->setDatabase(server_.DM().central());
        Pohyby_->setDatabase(server_.DM().central());
    });
}

TabZubra::~TabZubra() = default;

void TabZubra::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tsZUBRAShow();
}

void TabZubra::tsZUBRAShow() {
    db::Database* central = server_.nxDbMain();
    // The page can be shown before a database is connected. The widgets then stay as they are, and
    // the next showing tries again.
    if (!central || !server_.tblVtxAppServ())
        return;
    const db::Catalogue& catalogue = db::Catalogue::central();
    if (!Uis_) {
        Uis_ = std::make_unique<db::Dataset>(*central, catalogue.require(QStringLiteral("Uis")));
        Pohyby_ = std::make_unique<db::Dataset>(*central, catalogue.require(QStringLiteral("Pohyby")));
    }
    // Refreshing after opening lets later showings pick up rows written since the last one.
    Uis_->open();
    Uis_->refresh();
    Pohyby_->open();
    Pohyby_->refresh();
    // The columns are set once. The grid keeps the same dataset object afterwards, so later
    // showings only need the refresh above.
    if (!grid->dataset()) {
        QList<std::pair<QString, QString>> columns;
        for (const char* name : {"CISOBJ", "EANKOD", "Nazev", "CISPOL", "MNOZ", "Cena", "KODSKL", "KODLOK",
                                 "CISRAD", "CASPOH", "KODUZV", "DATPOH"})
            columns.append({QString::fromLatin1(name), QString::fromLatin1(name)});
        grid->setDataset(*Pohyby_, columns);
    }

    // While the flag is set, a change of the combo box is not written back to the settings row.
    loading_ = true;
    folder->setSettingsRow(server_.tblVtxAppServ());
    cxDBLookupComboBox3->clear();
    // Index 0 is the blank entry for "no receiver"; the code below relies on it standing first.
    cxDBLookupComboBox3->addItem(QString(), QVariant());
    for (Uis_->first(); !Uis_->eof(); Uis_->next())
        cxDBLookupComboBox3->addItem(Uis_->value(QStringLiteral("JMENOUIS")).toString(),
                                     Uis_->value(QStringLiteral("KODUIS")));
    const QVariant receiver = server_.tblVtxAppServ()->value(QStringLiteral("MessageUIS1"));
    // findData gives -1 for a code that is no longer in Uis, and max turns that into 0. An unknown
    // receiver is therefore shown as blank, while the stored value stays untouched.
    cxDBLookupComboBox3->setCurrentIndex(
        receiver.isNull() ? 0 : std::max(0, cxDBLookupComboBox3->findData(receiver.toInt())));
    loading_ = false;
}

void TabZubra::LMDButton1Click() {
    // Comes before both runs, so that an edit still pending in the settings row is posted first.
    server_.postSettingsRow();
    runInterfaceTest(server_, QStringLiteral("Import příjemek neproběhl v pořádku!"),
                     [this] { ImportZubraReceipts(server_.zubraInterface()); });
    runInterfaceTest(server_, QStringLiteral("Export výdejek neproběhl v pořádku!"),
                     [this] { ExportZubraIssueSlips(server_.zubraInterface()); });
    // The import may have added rows to Pohyby. The pointer is null if the page was never shown
    // with a database, hence the test.
    if (Pohyby_ && Pohyby_->isActive())
        Pohyby_->refresh();
    core::showInformation(kProgramName, QStringLiteral("OK"));
}

} // namespace vtx::appserver
