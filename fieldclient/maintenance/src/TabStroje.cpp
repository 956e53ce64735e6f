/*
 * Runs the machines sheet: a searchable list, shown as a flat grid or a tree, and detail tabs that
 * follow the current machine. zdrojStroju chooses between the two machine datasets, and
 * pripojitPohled points the view, navigator, photo and name labels at the chosen one, so it has to
 * run again when the choice changes. Switching inner tabs closes the detail dataset being left and
 * opens the next one, linked to the machine. The sheet also serves as a picker that writes the
 * current machine's number into an open entry from zapisy_.
 */
#include "vtx/fieldclient/TabStroje.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/DotykoveTlacitko.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/ParametryPage.h"
#include "vtx/fieldclient/RazeniTitulkem.h"
#include "vtx/fieldclient/StromStrojuView.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"
#include "vtx/gridkit/FormGridSavers.h"
#include "vtx/gridkit/TEDBImage.h"
#include "vtx/gridkit/Utilities.h"
#include "vtx/platform/DataFolders.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

// One name serves as object name, as the key for showSheet and isSheetVisible, and as the value
// kept for recovery.
const QString kZalozka = QStringLiteral("TabStroje");
// Identifies a machine in both the flat and the tree dataset; locating, picking and the detail
// links all rest on it.
const QString kEvidCislo = QStringLiteral("EvidCislo");

// The sort names cannot be derived from the field names: NaklStredisko goes with byNaklStredAsc
// and ZodOsobaSafety with byZodpOsobaSafety. Some fields have just one sort name.
constexpr PravidloRazeni kRazeniStroju[] = {
    {"EvidCislo", "byEvidCisloAsc", "byEvidCisloDes"},
    {"Nazev", "byNazevAsc", "byNazevDes"},
    {"BodOdstavky", "byBodOdstavkyAsc", "byBodOdstavkyDes"},
    {"NaklStredisko", "byNaklStredAsc", "byNaklStredDes"},
    {"Zkratka", "byZkratkaAsc", "byZkratkaDes"},
    {"JineEvidCislo", "byJineEvidCislo"},
    {"Typ1", "byTyp1"},
    {"Typ2", "byTyp2"},
    {"Typ3", "byTyp3"},
    {"Typ4", "byTyp4"},
    {"PripojenK", "byPripojenK"},
    {"Utvar", "byUtvar"},
    {"Umisteni", "byUmisteni"},
    {"Riziko", "byRiziko"},
    {"ZodOsobaSafety", "byZodpOsobaSafety"},
    {"ZodOsobaStroj", "byZodpOsobaStroj"},
};

// Field name first, title second. These titles reach the tree as well, since
// NazvySloupcuHierarchie copies captions from the grid built from this list.
const QList<std::pair<QString, QString>> kSloupceStroju = {
    {QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
    {QStringLiteral("Nazev"), QStringLiteral("Název")},
    {QStringLiteral("Zkratka"), QStringLiteral("Zkratka")},
    {QStringLiteral("Umisteni"), QStringLiteral("Umístění")},
    {QStringLiteral("Utvar"), QStringLiteral("Útvar")},
    {QStringLiteral("NaklStredisko"), QStringLiteral("Nákl.středisko")},
    {QStringLiteral("BodOdstavky"), QStringLiteral("Bod odstávky")},
    {QStringLiteral("Typ1"), QStringLiteral("Typ1")},
    {QStringLiteral("JineEvidCislo"), QStringLiteral("Jiné evid.č.")},
};
// Opening a document reads FileName and FilePath from the dataset itself, so it does not depend on
// which columns stand here.
const QList<std::pair<QString, QString>> kSloupceDokumentu = {
    {QStringLiteral("FileName"), QStringLiteral("Soubor")},
    {QStringLiteral("FilePopis"), QStringLiteral("Popis")},
    {QStringLiteral("FilePath"), QStringLiteral("Cesta")},
    {QStringLiteral("Typ"), QStringLiteral("Typ")},
    {QStringLiteral("DatPoslRevize"), QStringLiteral("Posl. revize")},
};
// EvidCislo here is the part's own field. The link to the machine goes through EvidCisloStroje,
// set in detailUkazan.
const QList<std::pair<QString, QString>> kSloupceDilu = {
    {QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
    {QStringLiteral("Nazev"), QStringLiteral("Název")},
    {QStringLiteral("Poznamka"), QStringLiteral("Poznámka")},
    {QStringLiteral("Potreba"), QStringLiteral("Potřeba")},
    {QStringLiteral("KodModul"), QStringLiteral("Modul")},
    {QStringLiteral("JeKriticky"), QStringLiteral("Kritický")},
    {QStringLiteral("SkMod"), QStringLiteral("Sk. modulu")},
};
const QList<std::pair<QString, QString>> kSloupcePartneru = {
    {QStringLiteral("Kod"), QStringLiteral("Kód")},
    {QStringLiteral("NazevCalc"), QStringLiteral("Název")},
};

core::DatasetGrid* mrizka(const char* jmeno, QWidget* parent) {
    auto* g = new core::DatasetGrid(parent);
    g->setObjectName(QLatin1String(jmeno));
    g->setReadOnly(true);
    g->setOption(core::DatasetGrid::RowSelect, true);
    return g;
}

// A detail tab: the machine's name at its top, then what the tab shows.
QVBoxLayout* detailniStranka(QWidget* stranka, QList<QLabel*>& nazvy) {
    auto* l = new QVBoxLayout(stranka);
    auto* nazev = new QLabel(stranka);
    // Built from the page's name, which must be set before this call: TabStrojeDily gives
    // TabStrojeDilyNazev.
    nazev->setObjectName(stranka->objectName() + QStringLiteral("Nazev"));
    QFont tucne = nazev->font();
    tucne.setBold(true);
    nazev->setFont(tucne);
    l->addWidget(nazev);
    // Registers the label, so that ukazatNazevStroje can fill the names on all detail tabs in one
    // loop.
    nazvy << nazev;
    return l;
}

} // namespace

TabStroje::TabStroje(TfrmMain& form, TDM& dm, QWidget* parent) : QWidget(parent), form_(form), dm_(dm) {
    setObjectName(kZalozka);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::East);
    auto stranka = [this](const char* jmeno, const char* titulek) {
        auto* s = new QWidget(PageControl2);
        s->setObjectName(QLatin1String(jmeno));
        PageControl2->addTab(s, QString::fromUtf8(titulek));
        return s;
    };
    TabStrojeSeznam = stranka("TabStrojeSeznam", "Seznam");
    TabStrojeDokumenty = stranka("TabStrojeDokumenty", "Dokumenty");
    TabStrojeDily = stranka("TabStrojeDily", "Díly");
    TabStrojePartneri = stranka("TabStrojePartneri", "Partneři");
    TabStrojeFoto = stranka("TabStrojeFoto", "Foto");

    // The list and its finder
    FinderField = new QLabel(ids(474), TabStrojeSeznam);
    FinderField->setObjectName(QStringLiteral("FinderField"));
    // Hidden state of the finder: this label holds the field that LMDButton24Click searches, while
    // FinderField shows the user its title. The two have to be set as a pair.
    FInderFieldName = new QLabel(kEvidCislo, TabStrojeSeznam);
    FInderFieldName->setObjectName(QStringLiteral("FInderFieldName"));
    FInderFieldName->hide();
    DBFinderEdit = new QLineEdit(TabStrojeSeznam);
    DBFinderEdit->setObjectName(QStringLiteral("DBFinderEdit"));
    DBFinderEdit->setStyleSheet(QStringLiteral("background-color: yellow"));
    // QLineEdit has no signal for a double click, so eventFilter has to catch it.
    DBFinderEdit->installEventFilter(this);
    LMDButton24 = tlacitko(QStringLiteral("OK"), "LMDButton24", TabStrojeSeznam);
    auto* hledani = new QHBoxLayout;
    hledani->addWidget(FinderField);
    hledani->addWidget(FInderFieldName);
    hledani->addWidget(DBFinderEdit, 1);
    hledani->addWidget(LMDButton24);

    pohledy = new QStackedWidget(TabStrojeSeznam);
    SMDBGridStroje = mrizka("SMDBGridStroje", pohledy);
    SMDBGridStrojeHier = new StromStrojuView(pohledy);
    pohledy->addWidget(SMDBGridStroje);
    pohledy->addWidget(SMDBGridStrojeHier);
    razeni = new RazeniTitulkem(*SMDBGridStroje, kRazeniStroju);
    // Reads the same file that the destructor writes, so the tree comes back as it was left.
    SMDBGridStrojeHier->nacistRozvrzeni(souborRozvrzeni());

    navigace =
        new NavigaceSeznamu(QStringLiteral("DBNavigator3"), QStringLiteral("PgUp"), QStringLiteral("PgDn"),
                            QStringLiteral("JvDBStatusLabel1"), TabStrojeSeznam);
    navigace->btnSmazat->hide(); // machines come from the central database
    btnVybratStroj = tlacitko(QStringLiteral("Vybrat"), "btnVybratStroj", TabStrojeSeznam);
    // Stays hidden until ukazatVybrat is called by a screen that wants a machine picked.
    btnVybratStroj->hide();
    btnFindStrojSeznam = tlacitko(QStringLiteral("Čtečka"), "btnFindStrojSeznam", TabStrojeSeznam);
    auto* dole = new QHBoxLayout;
    dole->addWidget(navigace, 1);
    dole->addWidget(btnFindStrojSeznam);
    dole->addWidget(btnVybratStroj);
    auto* seznam = new QVBoxLayout(TabStrojeSeznam);
    seznam->addLayout(hledani);
    seznam->addWidget(pohledy, 1);
    seznam->addLayout(dole);

    // Details
    SMDBGridStrojeDoc = mrizka("SMDBGridStrojeDoc", TabStrojeDokumenty);
    btnFileOpen = tlacitko(QStringLiteral("Otevřít"), "btnFileOpen", TabStrojeDokumenty);
    QVBoxLayout* dokumenty = detailniStranka(TabStrojeDokumenty, nazvyStroje);
    dokumenty->addWidget(SMDBGridStrojeDoc, 1);
    dokumenty->addWidget(btnFileOpen, 0, Qt::AlignLeft);
    SMDBGridStrojeDily = mrizka("SMDBGridStrojeDily", TabStrojeDily);
    detailniStranka(TabStrojeDily, nazvyStroje)->addWidget(SMDBGridStrojeDily, 1);
    SMDBGridStrojePartneri = mrizka("SMDBGridStrojePartneri", TabStrojePartneri);
    detailniStranka(TabStrojePartneri, nazvyStroje)->addWidget(SMDBGridStrojePartneri, 1);
    DBImage1 = new gridkit::TEDBImage(TabStrojeFoto);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setBorderStyle(gridkit::TEDBImage::BorderStyle::None);
    DBImage1->setToolTip(QStringLiteral("Foto"));
    DBImage1->setZoomToFit(false);
    // Nothing pushes machine rows: a picture changed here would be lost at the next download.
    DBImage1->setReadOnly(true);
    DBImage1->setDataField(QStringLiteral("Foto"));
    // This caption belongs to the picture's starting state, zoom off; btnPrizpusobitImageClick
    // changes caption and state together.
    btnPrizpusobitImage = tlacitko(ids(477), "btnPrizpusobitImage", TabStrojeFoto);
    QVBoxLayout* fotka = detailniStranka(TabStrojeFoto, nazvyStroje);
    fotka->addWidget(DBImage1, 1);
    fotka->addWidget(btnPrizpusobitImage, 0, Qt::AlignLeft);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(PageControl2);

    connect(LMDButton24, &QPushButton::clicked, this, &TabStroje::LMDButton24Click);
    connect(DBFinderEdit, &QLineEdit::returnPressed, this, &TabStroje::LMDButton24Click);
    connect(SMDBGridStrojeHier, &StromStrojuView::ColumnHeaderClick, this,
            &TabStroje::SMDBGridStrojeHierColumnHeaderClick);
    connect(SMDBGridStrojeHier->pmHier, &QMenu::aboutToShow, this, &TabStroje::pmHierPopup);
    connect(SMDBGridStrojeHier->Zmnitnzvy1, &QAction::triggered, this, &TabStroje::Zmnitnzvy1Click);
    // The slot takes no index: Qt drops the extra argument, so a double click and the button share
    // one handler that works on the current document record.
    connect(SMDBGridStrojeDoc, &QAbstractItemView::doubleClicked, this,
            &TabStroje::SMDBGridStrojeDocDblClick);
    connect(btnFileOpen, &QPushButton::clicked, this, &TabStroje::SMDBGridStrojeDocDblClick);
    connect(btnPrizpusobitImage, &QPushButton::clicked, this, &TabStroje::btnPrizpusobitImageClick);
    connect(btnVybratStroj, &QPushButton::clicked, this, &TabStroje::btnVybratStrojClick);
    // Set before the signal is connected, so the first switch already knows which tab it leaves.
    vnitrni_ = PageControl2->currentWidget();
    connect(PageControl2, &QTabWidget::currentChanged, this, &TabStroje::vnitrniZalozka);
    connect(form.PageControl1, &MainPages::sheetShown, this, [this](QWidget* page) {
        if (page == this)
            chranene([this] { TabStrojeShow(); });
    });
}

// The tree is still alive here, because QWidget deletes its children only after this body has run.
// An exception leaving a destructor would end the program, so it is caught on the spot.
TabStroje::~TabStroje() {
    try {
        SMDBGridStrojeHier->ulozitRozvrzeni(souborRozvrzeni());
    } catch (const std::exception& e) {
        // The program is closing: the old layout stays, and the cause goes to the journal of the session.
        qWarning("%s", e.what());
    }
}

QString TabStroje::souborRozvrzeni() {
    return gridkit::LanguageFolder(gridFolder()) + QStringLiteral("/StrojeHier.grd");
}

// Worked out anew at each call, so it changes the moment the box is ticked, while the widgets
// follow only with the next pripojitPohled. JenInventura forces the tree even with the box
// unticked.
bool TabStroje::hierarchie() const {
    return form_.TabParametry->ParamHierStroje->isChecked() || form_.Instalace.JenInventura;
}

// Returns the dataset as it is, perhaps closed: callers test isActive before they read from it.
db::Dataset* TabStroje::zdrojStroju() const {
    return hierarchie() ? dm_.tblStrojeHier : dm_.tblStroje;
}

bool TabStroje::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBFinderEdit && event->type() == QEvent::MouseButtonDblClick)
        DBFinderEditDblClick();
    // False lets the edit handle the double click as well, so its usual word selection still
    // works.
    return false;
}

// A step that throws is cut short and reported by the form; the exception does not reach the Qt
// event loop.
void TabStroje::chranene(const std::function<void()>& krok) {
    try {
        krok();
    } catch (const std::exception& e) {
        form_.AplikaceChybaNx(e);
    }
}

void TabStroje::vnitrniZalozka() {
    QWidget* dosud = std::exchange(vnitrni_, PageControl2->currentWidget());
    // The tab index can change while the page stays the same; nothing has to be closed or opened
    // then.
    if (dosud == vnitrni_)
        return;
    chranene([&] {
        // The old detail is closed before the new tab is served. From parts to photo, for example,
        // tblSoucasti is closed first and then the picture gets its source; the list and the photo
        // have no detail dataset, so leaving them closes nothing.
        if (detail(dosud))
            detailSkryt(dosud);
        if (vnitrni_ == TabStrojeSeznam)
            TabStrojeSeznamShow();
        else if (vnitrni_ == TabStrojeFoto)
            DBImage1->setDataSource(zdrojStroju());
        else if (detail(vnitrni_))
            detailUkazan(vnitrni_);
    });
}

// Called at each show, on return to the list and when the tree setting changes, so every step has
// to bear repetition. It does not open the dataset; callers that need rows open it first.
void TabStroje::pripojitPohled() {
    db::Dataset* zdroj = zdrojStroju();
    // The list keeps its columns with the tree in use too: the tree takes its titles from them.
    pripojitMrizku(*SMDBGridStroje, *dm_.tblStroje, kSloupceStroju);
    if (hierarchie()) {
        pohledy->setCurrentWidget(SMDBGridStrojeHier);
        // On repeated calls a tree already bound to this dataset is left alone.
        if (SMDBGridStrojeHier->dataset() != zdroj)
            SMDBGridStrojeHier->setDataset(zdroj);
        navigace->pripojit(zdroj, SMDBGridStrojeHier);
        // With the tree in use the buttons step from node to node instead of from record to
        // record. The last node is the default branch, so any button other than the first three
        // leads there.
        navigace->navigator()->mover = [this](core::DatasetNavigator::Button kam) {
            switch (kam) {
            case core::DatasetNavigator::First:
                return SMDBGridStrojeHier->prvniUzel();
            case core::DatasetNavigator::Prior:
                return SMDBGridStrojeHier->predchoziUzel();
            case core::DatasetNavigator::Next:
                return SMDBGridStrojeHier->dalsiUzel();
            default:
                return SMDBGridStrojeHier->posledniUzel();
            }
        };
    } else {
        // The tree lets go of its dataset while the flat list is in use. On the way back the
        // comparison above finds a difference and binds it again.
        SMDBGridStrojeHier->setDataset(nullptr);
        pohledy->setCurrentWidget(SMDBGridStroje);
        navigace->pripojit(zdroj, SMDBGridStroje);
    }
    // Each call makes a new connection, so the previous one has to go first. Otherwise the updates
    // would pile up, and the dataset no longer in use would still trigger them.
    disconnect(sledovaniZdroje_);
    sledovaniZdroje_ = connect(zdroj, &db::Dataset::currentChanged, this, &TabStroje::ukazatNazevStroje);
    DBImage1->setDataSource(zdroj);
    // The signal reports only later moves, so the names for the present record are set once by
    // hand.
    ukazatNazevStroje();
}

// Opens the sheet for browsing, starting at the first machine. If the sheet is already in front,
// the call does nothing and the current machine keeps its place.
void TabStroje::btnStrojeClick() {
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    btnFindStrojSeznam->setEnabled(true);
    btnVybratStroj->setEnabled(true);
    // Browsing offers no picking. A screen that wants it has to call ukazatVybrat after this
    // method, or the button is hidden again.
    btnVybratStroj->hide();
    form_.PageControl1->showSheet(kZalozka);
    QCoreApplication::processEvents();
    PageControl2->setCurrentWidget(TabStrojeSeznam);
    db::Dataset* zdroj = zdrojStroju();
    if (!zdroj->isActive())
        zdroj->open();
    pripojitPohled();
    if (hierarchie()) {
        SMDBGridStrojeHier->prvniUzel();
        SMDBGridStrojeHier->setFocus();
    } else {
        // Records count from 0 and a negative number means no current record, so first is called
        // unless the dataset already stands at the start.
        if (zdroj->recNo() != 0)
            zdroj->first();
        SMDBGridStroje->setFocus();
    }
    // Only an empty title brings back the default field; a field chosen by a click in the tree's
    // header survives leaving the sheet.
    if (FinderField->text().isEmpty()) {
        FInderFieldName->setText(kEvidCislo);
        FinderField->setText(ids(474));
    }
}

// Prepares the sheet however it was reached, and moves to the machine of an entry that is open.
// The local connection is checked first, because all the later steps read from the datasets.
void TabStroje::TabStrojeShow() {
    if (!form_.connections().lokalniSpojeniZije())
        form_.recovery().recover();
    PageControl2->setCurrentWidget(TabStrojeSeznam);
    form_.WaitIcon->show();
    db::Dataset* zdroj = zdrojStroju();
    if (!zdroj->isActive())
        zdroj->open();
    pripojitPohled();
    // The tree takes the list's titles once, at the first show. Later changes reach it through
    // Zmnitnzvy1Click, which copies them itself.
    if (form_.Instalace.JenInventura && !nazvyPrevzaty_) {
        NazvySloupcuHierarchie();
        nazvyPrevzaty_ = true;
    }
    // The machine of the open entry: work, fault report, diagnostics, movement.
    for (const int i : {1, 0, 2, 3}) {
        // The size test covers the case of fewer than four registered entries. Entries without a
        // machine field or with a hidden sheet are passed over.
        if (i >= zapisy_.size() || !zapisy_[i].stroj ||
            !form_.PageControl1->isSheetVisible(zapisy_[i].zalozka))
            continue;
        const QString stroj = zapisy_[i].stroj->text();
        // An empty field or a machine that is already current needs no search, and the record
        // stays where it is.
        if (!stroj.isEmpty() && zdroj->value(kEvidCislo).toString() != stroj)
            zdroj->locate({kEvidCislo}, {stroj});
        // The first visible entry decides, even if its field is empty: with entries 0 and 1 both
        // visible, only 1 is read, as it comes first in the order above.
        break;
    }
    form_.WaitIcon->hide();
}

void TabStroje::TabStrojeSeznamShow() {
    db::Dataset* zdroj = zdrojStroju();
    if (!zdroj->isActive())
        zdroj->open();
    // The tree setting may have changed while a detail tab was in front, so the view is bound
    // again before it gets the focus.
    pripojitPohled();
    if (hierarchie())
        SMDBGridStrojeHier->setFocus();
    else
        SMDBGridStroje->setFocus();
}

// Null means that the page has no detail dataset, which holds for the list and the photo.
// vnitrniZalozka uses this as its test.
db::Dataset* TabStroje::detail(QWidget* stranka) const {
    if (stranka == TabStrojeDokumenty)
        return dm_.tblDokumenty;
    if (stranka == TabStrojeDily)
        return dm_.tblSoucasti;
    if (stranka == TabStrojePartneri)
        return dm_.tblPartneriS;
    return nullptr;
}

// Takes only a page for which detail returns a dataset, as the result is used without a check.
void TabStroje::detailUkazan(QWidget* stranka) {
    db::Dataset* tabulka = detail(stranka);
    // The same number has two names: EvidCislo in the machine datasets, EvidCisloStroje in the
    // details.
    const QStringList strojeStroje{kEvidCislo}, detailStroje{QStringLiteral("EvidCisloStroje")};
    // Set before opening, and at each visit, because the master may be the flat dataset one time
    // and the tree's the next.
    tabulka->setMaster(zdrojStroju(), strojeStroje, detailStroje);
    tabulka->open();
    core::DatasetGrid* grid = stranka == TabStrojeDokumenty ? SMDBGridStrojeDoc
                              : stranka == TabStrojeDily    ? SMDBGridStrojeDily
                                                            : SMDBGridStrojePartneri;
    pripojitMrizku(*grid, *tabulka,
                   stranka == TabStrojeDokumenty ? kSloupceDokumentu
                   : stranka == TabStrojeDily    ? kSloupceDilu
                                                 : kSloupcePartneru);
    grid->setFocus();
    ukazatNazevStroje();
}

// Same condition as for detailUkazan: only pages with a detail dataset may come here.
void TabStroje::detailSkryt(QWidget* stranka) {
    detail(stranka)->close();
}

void TabStroje::ukazatNazevStroje() {
    // The machine whose details the tabs show: the tree's one while the tree is in use.
    const db::Dataset* zdroj = zdrojStroju();
    // With a closed dataset or no current record the labels are emptied, so no name of an earlier
    // machine stays on the detail tabs.
    const QString nazev = zdroj && zdroj->isActive() && zdroj->recNo() >= 0
                              ? TDM::NazevStroje(zdroj->value(kEvidCislo).toString(),
                                                 zdroj->value(QStringLiteral("Nazev")).toString())
                              : QString();
    for (QLabel* l : std::as_const(nazvyStroje))
        l->setText(nazev);
}

void TabStroje::ParamHierStrojePropertiesChange() {
    form_.WaitIcon->show();
    // The setting has already changed here, so zdrojStroju gives the newly chosen dataset. If that
    // one is closed and the sheet is out of sight, swapping the view is enough: the next show
    // opens and binds the rest.
    if (zdrojStroju()->isActive() || isVisible())
        pripojitPohled();
    else
        pohledy->setCurrentWidget(hierarchie() ? static_cast<QWidget*>(SMDBGridStrojeHier) : SMDBGridStroje);
    form_.WaitIcon->hide();
}

void TabStroje::SMDBGridStrojeTitleClick(int pozice) {
    razeni->kliknuto(pozice);
}

void TabStroje::SMDBGridStrojeHierColumnHeaderClick(const QString& pole, const QString& titulek) {
    const db::Dataset* d = SMDBGridStrojeHier->dataset();
    // Without a dataset the index becomes -1 and the click is ignored, just as for an unknown
    // field.
    const int sloupec = d ? d->fieldIndex(pole) : -1;
    if (sloupec < 0 || !d->fieldDef(sloupec)) // calculated and lookup fields cannot be searched
        return;
    // Field and title change together, so the next search uses the column the user sees named
    // beside the edit.
    FInderFieldName->setText(pole);
    FinderField->setText(titulek);
    DBFinderEdit->setFocus();
}

void TabStroje::LMDButton24Click() {
    if (FInderFieldName->text().isEmpty())
        FInderFieldName->setText(kEvidCislo);
    const QString pole = FInderFieldName->text();
    // The view on the screen decides, not hierarchie(), so the search moves the record the user is
    // looking at.
    const bool strom = pohledy->currentWidget() == SMDBGridStrojeHier;
    db::Dataset* d = strom ? dm_.tblStrojeHier : dm_.tblStroje;
    if (strom)
        form_.WaitIcon->show();
    // A closed dataset counts as not found, and locate is not called on it.
    const bool nalezeno = d->isActive() && d->locate({pole}, {DBFinderEdit->text()}, {true, true});
    form_.WaitIcon->hide();
    if (!nalezeno)
        return;
    // The edit takes the value of the record found, which may differ from what was typed. After a
    // failed search the typed text stays, ready to be corrected.
    DBFinderEdit->setText(d->value(pole).toString());
    pohledy->currentWidget()->setFocus();
}

void TabStroje::DBFinderEditDblClick() {
    form_.SpustitTabTip();
}

void TabStroje::SMDBGridStrojeDocDblClick() {
    const db::Dataset& dokumenty = *dm_.tblDokumenty;
    if (!dokumenty.isActive() || dokumenty.recNo() < 0)
        return;
    otevritPrilohuSHlasenim(form_, dokumenty.value(QStringLiteral("FileName")).toString(),
                            dokumenty.value(QStringLiteral("FilePath")).toString());
}

void TabStroje::btnPrizpusobitImageClick() {
    // Both fit flags follow one value: the first click finds zoom off, turns both on and shows
    // text 476; the second turns both off and brings back text 477.
    const bool prizpusobit = !DBImage1->ZoomToFit();
    DBImage1->setZoomToFit(prizpusobit);
    DBImage1->setShrinkToFit(prizpusobit);
    btnPrizpusobitImage->setText(ids(prizpusobit ? 476 : 477));
}

// Copies captions from the list to the tree, matching columns by field name without regard to
// case. A tree column with no counterpart in the list keeps its title.
void TabStroje::NazvySloupcuHierarchie() {
    // The list's titles as its stored layout gives them, also when its columns have only just been made.
    if (gridkit::TDBGridSaver* saver = form_.DBGridSavers.saver(QStringLiteral("DBGridSaver1")))
        saver->RestorePendingLayout();
    // The titles are changed in a local list, so they reach the tree only through setSloupce at
    // the end.
    QList<SloupecStromu> sloupce = SMDBGridStrojeHier->sloupce();
    for (SloupecStromu& s : sloupce)
        for (const core::GridColumn& c : SMDBGridStroje->columns())
            if (c.fieldName.compare(s.pole, Qt::CaseInsensitive) == 0) {
                s.titulek = c.caption;
                break;
            }
    SMDBGridStrojeHier->setSloupce(sloupce);
}

void TabStroje::pmHierPopup() {
    // Decided each time the menu opens, so it follows the installation's present setting.
    SMDBGridStrojeHier->Zmnitnzvy1->setVisible(form_.Instalace.JenInventura);
}

void TabStroje::Zmnitnzvy1Click() {
    if (gridkit::TDBGridSaver* saver = form_.DBGridSavers.saver(QStringLiteral("DBGridSaver1")))
        saver->ShowColumnsEditor();
    // The editor belongs to the list's saver, so the tree has to fetch the titles again
    // afterwards.
    NazvySloupcuHierarchie();
}

void TabStroje::ukazatVybrat() {
    btnVybratStroj->show();
}

void TabStroje::btnVybratStrojClick() {
    // For inventory the choice goes to the VybratKancelar callback, which may be unset; either way
    // no entry is filled here.
    if (form_.Instalace.JenInventura) {
        if (VybratKancelar)
            VybratKancelar();
        return;
    }
    // The first visible entry in stored order gets the machine, so 0 comes before 1 here, unlike
    // in TabStrojeShow.
    for (const Zapis& z : std::as_const(zapisy_)) {
        if (!z.stroj || !form_.PageControl1->isSheetVisible(z.zalozka))
            continue;
        // A machine already entered is not overwritten: the search stops here and does not go on
        // to the next entry.
        if (!z.stroj->text().isEmpty())
            return;
        const db::Dataset* zdroj = zdrojStroju();
        // With no current machine the entry stays empty and the sheet stays in front.
        if (!zdroj->isActive() || zdroj->recNo() < 0)
            return;
        // Filled before its sheet is shown, so the entry already has its machine when it comes up.
        z.stroj->setText(zdroj->value(kEvidCislo).toString());
        form_.PageControl1->showSheet(z.zalozka);
        return;
    }
}

} // namespace vtx::fieldclient
