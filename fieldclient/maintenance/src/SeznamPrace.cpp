/*
 * Shows one list of maintenance records with detail grids for material, workers and photos under
 * it, in one of two variants fixed by the constructor's flag: interrupted work, or finished work
 * not yet synchronised. The constructor builds the widgets and binds the grids to the matching
 * tables of the data module; otevrit later brings the tab forward and reads those tables. The
 * grids are read-only, and the PgUp and PgDn buttons reach the list as synthetic key presses. The
 * tab's object name ties it to the rest of the form: the page control shows the sheet by it and
 * the recovery data stores it.
 */
#include "vtx/fieldclient/SeznamPrace.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

using Sloupce = QList<std::pair<QString, QString>>;

const Sloupce kZaznam = {
    {QStringLiteral("EvidCisloStroje"), QStringLiteral("Evid.č.")},
    {QStringLiteral("NazevStroje"), QStringLiteral("Název stroje")},
    {QStringLiteral("DruhUdrzby"), QStringLiteral("Druh údržby")},
    {QStringLiteral("TypUdr"), QStringLiteral("Typ")},
    {QStringLiteral("Datum"), QStringLiteral("Datum")},
    {QStringLiteral("Zacatek"), QStringLiteral("Začátek")},
    {QStringLiteral("DatKonec"), QStringLiteral("Datum konce")},
    {QStringLiteral("Konec"), QStringLiteral("Konec")},
    {QStringLiteral("Trvani"), QStringLiteral("Trvání")},
    {QStringLiteral("PorHlas"), QStringLiteral("Hlášení")},
    {QStringLiteral("Prostoj"), QStringLiteral("Prostoj")},
    {QStringLiteral("Poznamka"), QStringLiteral("Poznámka")},
    {QStringLiteral("Zapsal"), QStringLiteral("Zapsal")},
    {QStringLiteral("DatumZapisu"), QStringLiteral("Zapsáno")},
};
const Sloupce kMaterial = {{QStringLiteral("KodMat"), QStringLiteral("Materiál")},
                           {QStringLiteral("NazevMatCalc"), QStringLiteral("Název")},
                           {QStringLiteral("Mnozstvi"), QStringLiteral("Množství")}};
const Sloupce kPracovnici = {{QStringLiteral("OsobniCislo"), QStringLiteral("Os.č.")},
                             {QStringLiteral("KodProfs"), QStringLiteral("Profese")},
                             {QStringLiteral("Datum"), QStringLiteral("Datum")},
                             {QStringLiteral("CasOd"), QStringLiteral("Od")},
                             {QStringLiteral("CasDo"), QStringLiteral("Do")},
                             {QStringLiteral("Hodiny"), QStringLiteral("Hodiny")}};
const Sloupce kFotky = {{QStringLiteral("FileName"), QStringLiteral("Soubor")},
                        {QStringLiteral("FilePath"), QStringLiteral("Cesta")}};

core::DatasetGrid* mrizka(const QString& name, QWidget* parent) {
    auto* g = new core::DatasetGrid(parent);
    g->setObjectName(name);
    g->setReadOnly(true);
    return g;
}

} // namespace

// The column list is given only while the grid has no columns yet. A later call rebinds the
// dataset without it, so columns already set up are not defined a second time.
void zobrazitVMrizce(core::DatasetGrid& mrizka, db::Dataset& dataset, const Sloupce& sloupce) {
    if (mrizka.columns().isEmpty())
        mrizka.setDataset(dataset, sloupce);
    else
        mrizka.setDataset(dataset);
}

// Object names are put together from the variant: with prerusena the tab is TabPrerusenaPrace, its
// list SMDBGridPrerusenaPrace and the material grid SMDBGridPrerusenaPraceMat. Changing a part of
// these names changes what otevrit looks up and stores.
SeznamPrace::SeznamPrace(TfrmMain& form, TDM& dm, bool prerusena, QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm), prerusena_(prerusena) {
    const QString jmeno = prerusena ? QStringLiteral("PrerusenaPrace") : QStringLiteral("HotovaPrace");
    setObjectName(QStringLiteral("Tab") + jmeno);
    auto* nadpis = new QLabel(prerusena ? QStringLiteral("Přerušená práce")
                                        : QStringLiteral("Hotová práce (dosud nesynchronizovaná)"),
                              this);
    QFont tucne = nadpis->font();
    tucne.setBold(true);
    nadpis->setFont(tucne);
    seznam = mrizka(QStringLiteral("SMDBGrid") + jmeno, this);
    detaily = new QTabWidget(this);
    material = mrizka(QStringLiteral("SMDBGrid") + jmeno + QStringLiteral("Mat"), detaily);
    pracovnici = mrizka(QStringLiteral("SMDBGrid") + jmeno + QStringLiteral("Prac"), detaily);
    fotky = mrizka(QStringLiteral("SMDBGrid") + jmeno + QStringLiteral("Foto"), detaily);
    detaily->addTab(material, QStringLiteral("Materiál"));
    detaily->addTab(pracovnici, QStringLiteral("Pracovníci"));
    detaily->addTab(fotky, QStringLiteral("Foto"));
    // The suffix keeps the two variants' buttons apart by object name: PgUp4 and PgDn4 for
    // interrupted work, PgUp3 and PgDn3 for finished work.
    const QString cislo = prerusena ? QStringLiteral("4") : QStringLiteral("3");
    PgUp = new QPushButton(QStringLiteral("PgUp"), this);
    PgUp->setObjectName(QStringLiteral("PgUp") + cislo);
    PgDn = new QPushButton(QStringLiteral("PgDn"), this);
    PgDn->setObjectName(QStringLiteral("PgDn") + cislo);
    auto* navigace = new QHBoxLayout;
    navigace->addWidget(PgUp);
    navigace->addWidget(PgDn);
    navigace->addStretch(1);
    // Made for interrupted work only, so code that reaches for this button has to know which
    // variant it holds.
    if (prerusena) {
        LMDButton14 = new QPushButton(QStringLiteral("POKRAČOVAT"), this);
        LMDButton14->setObjectName(QStringLiteral("LMDButton14"));
        LMDButton14->setMinimumHeight(48);
        navigace->addWidget(LMDButton14);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nadpis);
    layout->addWidget(seznam, 3);
    layout->addWidget(detaily, 2);
    layout->addLayout(navigace);
    connect(PgUp, &QPushButton::clicked, this, &SeznamPrace::PgUpClick);
    connect(PgDn, &QPushButton::clicked, this, &SeznamPrace::PgDnClick);
    // Has to come after the grids are made, because it dereferences all four of them.
    pripojit();
}

db::Dataset* SeznamPrace::zaznamy() const {
    return prerusena_ ? dm_.tblUdrzbyPreruseneGrid : dm_.tblUdrzbyHotoveGrid;
}

// Binds the list and its three detail grids to tables of one variant. The four choices must agree
// on prerusena_, or the details would belong to records of the other list.
void SeznamPrace::pripojit() {
    zobrazitVMrizce(*seznam, *zaznamy(), kZaznam);
    zobrazitVMrizce(*material, prerusena_ ? *dm_.tblUdrzbyPreruseneMatGrid : *dm_.tblUdrzbyHotoveMatGrid,
                    kMaterial);
    zobrazitVMrizce(*pracovnici, prerusena_ ? *dm_.tblUdrzbyPrerusenePracGrid : *dm_.tblUdrzbyHotovePracGrid,
                    kPracovnici);
    zobrazitVMrizce(*fotky, prerusena_ ? *dm_.tblDokProvUdrPrerusene : *dm_.tblDokProvUdrHotove, kFotky);
}

// Brings the tab forward and rereads its data. Nothing happens when it is already the sheet on
// screen, so a repeated call keeps the user's row and detail page.
void SeznamPrace::otevrit() {
    if (form_.PageControl1->isSheetVisible(objectName()) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    if (prerusena_)
        dm_.tblUdrzby->close();
    form_.recovery().AktualniZalozka = objectName();
    form_.PageControl1->showSheet(objectName());
    // The detail datasets are taken from the grids, so pripojit must have bound them before. The
    // list comes first and its details after it; an open table is refreshed, a closed one opened.
    db::Dataset* tabulky[] = {zaznamy(), material->dataset(), pracovnici->dataset(), fotky->dataset()};
    for (db::Dataset* t : tabulky) {
        if (t->isActive())
            t->refresh();
        else
            t->open();
    }
    // Comes after the reread, so that the list stands on the last of the rows just read.
    zaznamy()->last();
    seznam->setFocus();
    detaily->setCurrentWidget(material);
}

// The grid's own key handling does the paging, so a button behaves like the key. sendEvent
// delivers before it returns and takes no ownership, which is why the event can live on the stack.
void SeznamPrace::poslatKlavesu(int key) {
    seznam->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(seznam, &press);
}

void SeznamPrace::PgUpClick() {
    poslatKlavesu(Qt::Key_PageUp);
}

void SeznamPrace::PgDnClick() {
    poslatKlavesu(Qt::Key_PageDown);
}

} // namespace vtx::fieldclient
