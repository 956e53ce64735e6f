/*
 * Shows the pending reports received from the central system with their description and documents,
 * and lets the user put one aside, take it over or return a settled one to put aside. The three
 * actions share one floating panel: otevritPanel checks and sets the mode, LMDButton19Click saves
 * and LMDButton20Click cancels. While the panel is in use PanelAkceHlaseni in the form's busy
 * state is raised, and the list is locked so that the report cannot change under it. Photos sit in
 * fotky_ and ImageBoxNevyrHlas, two arrays that must agree slot by slot.
 */
#include "vtx/fieldclient/TabNevyrizeneHlas.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/core/DatasetNavigator.h"
#include "vtx/core/MessageBoxes.h"
#include "vtx/core/WindowsColour.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/ModuleDatasets.h"
#include "vtx/fieldclient/DotykoveTlacitko.h"
#include "vtx/fieldclient/FotoProhlizec.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/NavigaceSeznamu.h"
#include "vtx/fieldclient/OtevreniPrilohy.h"
#include "vtx/fieldclient/SoundPlayer.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TfrmMain.h"
#include "vtx/fieldclient/ZapisObrazovky.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vtx::fieldclient {

namespace {

// One name serves as the widget's object name, the sheet's key in the page control and the
// recovery entry, so it must not be changed in one place alone.
const QString kZalozka = QStringLiteral("TabNevyrizeneHlas");

// Builds the list's columns, fields with captions. The order matters: pripojitSeznam hides the
// last kSkrytych of them by position, so a new column belongs before Kdo.
QList<std::pair<QString, QString>> sloupce() {
    QList<std::pair<QString, QString>> s = {
        {QStringLiteral("PorHlas"), QStringLiteral("Poř.")},
        {QStringLiteral("EvidCislo"), QStringLiteral("Evid.č.")},
        {QStringLiteral("Nazev"), QStringLiteral("Název stroje")},
        {QStringLiteral("Kdy"), QStringLiteral("Kdy_zapsáno")},
        {QStringLiteral("ZkratkaHlas"), QStringLiteral("ZkratkaHlášení")},
        {QStringLiteral("TypHlas"), QStringLiteral("Typ_hlášení")},
        {QStringLiteral("Vyrizeno"), QStringLiteral("Vyřízeno?")},
        {QStringLiteral("Odsunuto"), QStringLiteral("Odsunuto?")},
        {QStringLiteral("Prevzato"), QStringLiteral("Převzato?")},
        {QStringLiteral("KdyVyr"), QStringLiteral("Kdy_vyřízeno")},
        {QStringLiteral("KdoVyr"), QStringLiteral("Kdo_vyřídil")},
        {QStringLiteral("ReDoba"), QStringLiteral("Reakční doba(hod)")},
    };
    // A null caption means that the field's own name is shown.
    const std::pair<const char*, const char*> dalsi[] = {
        {"JineEvidCislo", nullptr},
        {"BodOdstavky", nullptr},
        {"NaklStredisko", nullptr},
        {"Umisteni", nullptr},
        {"JeNastroj", nullptr},
        {"TypRes", "Typ řešení"},
        {"VyresitDo", nullptr},
        {"KontrolaDne", "Kontrola dne"},
        {"KdoPrevzal", nullptr},
        {"KdyPrevzal", nullptr},
        {"RozbTyp1", nullptr},
        {"RozbTyp2", nullptr},
        {"RozbTyp3", nullptr},
        {"RozbTyp4", nullptr},
        {"Dat1Reakce", "Datum 1.reakce"},
        {"DobaStart", "Doba do 1.reakce(hod)"},
        {"PripojenK", nullptr},
        {"JeVystraha", nullptr},
        {"JeStop", nullptr},
        {"ProstojOd", nullptr},
        {"Utvar", nullptr},
        {"Zdroj", nullptr},
        {"Partner", nullptr},
        {"KodModul", nullptr},
        {"SkMod", nullptr},
        {"Rozjezd", nullptr},
        {"Safety", nullptr},
        {"NazevModul", nullptr},
        {"JePrevent", nullptr},
        {"RozbTypNazev2", nullptr},
        {"ZodOsobaSafety", nullptr},
        {"Typ4", nullptr},
        {"Team", nullptr},
        {"DatumUdalosti", nullptr},
        {"Zakazka", nullptr},
        {"Objednavka", nullptr},
        {"Naklady", nullptr},
        {"CinKod", nullptr},
        {"Riziko", nullptr},
        {"Typ1", nullptr},
        {"Typ2", nullptr},
        {"Typ3", nullptr},
        {"OdhadKonecOpravy", nullptr},
        {"TypOpr7", nullptr},
        {"CisPovolenky", nullptr},
        {"Kdo", nullptr},
        {"Popis", nullptr},
        {"IDalarmu", nullptr},
    };
    // Field names are plain ASCII, but captions contain accented letters and must be decoded as
    // UTF-8.
    for (const auto& [pole, titulek] : dalsi)
        s.append({QLatin1String(pole), titulek ? QString::fromUtf8(titulek) : QLatin1String(pole)});
    return s;
}
constexpr int kSkrytych = 3; // Kdo, Popis and IDalarmu close the list

// Draws each row of the list as the screen says, and the glyph in its first column.
class VzhledNevyrizenych final : public QStyledItemDelegate {
public:
    VzhledNevyrizenych(const TabNevyrizeneHlas& screen, QObject* parent)
        : QStyledItemDelegate(parent), screen_(screen) {}

protected:
    // The base class fills the option from the model first; the screen's wishes then override it.
    // Colours and bold left unset keep the base values, while the underline is set for each row.
    // The grid row is passed on as the record number, so the two must run in the same order.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const VzhledRadku v = screen_.SMDBGridNevyrHlasGetCellParams(index.row());
        if (v.pozadi)
            option->backgroundBrush = core::colourOf(*v.pozadi);
        if (v.pismo)
            option->palette.setColor(QPalette::Text, core::colourOf(*v.pismo));
        if (v.tucne)
            option->font.setBold(*v.tucne);
        option->font.setUnderline(v.podtrzene);
        if (index.column() == 0) {
            const QPixmap glyph = screen_.SMDBGridNevyrHlasGetGlyph(index.row());
            if (!glyph.isNull()) {
                option->icon = QIcon(glyph);
                // Without this flag the style draws no icon, even though one is set.
                option->features |= QStyleOptionViewItem::HasDecoration;
                option->decorationSize = glyph.size();
            }
        }
    }

private:
    // The delegate is a child of the grid and the grid a child of this screen, so it is destroyed
    // along with the screen it refers to.
    const TabNevyrizeneHlas& screen_;
};

// A paper clip: the report has attachments.
QPixmap sponka() {
    QPixmap obrazek(14, 14);
    // A new pixmap has undefined contents, so it is cleared before the clip is drawn.
    obrazek.fill(Qt::transparent);
    QPainter p(&obrazek);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawRoundedRect(QRectF(4, 1, 6, 12), 3, 3);
    p.drawLine(QPointF(7, 4), QPointF(7, 10));
    return obrazek;
}

} // namespace

// Builds the screen, makes the connections and only then binds the data. The action panel is a
// child without a place in the main layout, which lets it float above the list and be dragged.
TabNevyrizeneHlas::TabNevyrizeneHlas(TfrmMain& form, TDM& dm, FotoSloty& fotky, QWidget* parent)
    : QWidget(parent), form_(form), dm_(dm), fotky_(fotky) {
    setObjectName(kZalozka);
    Label44 = new QLabel(QStringLiteral("Synchronizované nevyřízené hlášení z VTX"), this);
    Label44->setObjectName(QStringLiteral("Label44"));
    QFont nadpis = Label44->font();
    nadpis.setBold(true);
    nadpis.setPointSize(nadpis.pointSize() + 2);
    Label44->setFont(nadpis);
    SMDBGridNevyrHlas = new core::DatasetGrid(this);
    SMDBGridNevyrHlas->setObjectName(QStringLiteral("SMDBGridNevyrHlas"));
    SMDBGridNevyrHlas->setReadOnly(true);
    SMDBGridNevyrHlas->setItemDelegate(new VzhledNevyrizenych(*this, SMDBGridNevyrHlas));
    // A hidden label that only stores the clip's pixmap; SMDBGridNevyrHlasGetGlyph hands it out to
    // the rows.
    ImgGlyph1 = new QLabel(this);
    ImgGlyph1->setObjectName(QStringLiteral("ImgGlyph1"));
    ImgGlyph1->setPixmap(sponka());
    ImgGlyph1->hide();
    // A hidden edit that carries the current report's number. Its textChanged signal is what
    // updates the action buttons when another report becomes current.
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->hide();

    PageControlNevyr = new QTabWidget(this);
    PageControlNevyr->setObjectName(QStringLiteral("PageControlNevyr"));
    MemoPopis = new QPlainTextEdit(PageControlNevyr);
    MemoPopis->setObjectName(QStringLiteral("MemoPopis"));
    MemoPopis->setReadOnly(true);
    PageControlNevyr->addTab(MemoPopis, QStringLiteral("Popis"));
    SMDBGrid8 = new core::DatasetGrid(PageControlNevyr);
    SMDBGrid8->setObjectName(QStringLiteral("SMDBGrid8"));
    SMDBGrid8->setReadOnly(true);
    PageControlNevyr->addTab(SMDBGrid8, QStringLiteral("Dokumenty"));
    PageControlNevyr->setMaximumHeight(170);

    PgUp6 = tlacitko(QStringLiteral("PgUp"), "PgUp6", this);
    PgDn6 = tlacitko(QStringLiteral("PgDn"), "PgDn6", this);
    btnRefreshHlas = tlacitko(QStringLiteral("Obnovit"), "btnRefreshHlas", this);
    btnOdsunoutHlas = tlacitko(QStringLiteral("Odsunout"), "btnOdsunoutHlas", this);
    btnPrevzitHlas = tlacitko(QStringLiteral("Převzít"), "btnPrevzitHlas", this);
    // Hidden until nastavitInstalaci finds that this installation takes reports over.
    btnPrevzitHlas->hide();
    pmNevyHlas = new QMenu(this);
    pmNevyHlas->setObjectName(QStringLiteral("pmNevyHlas"));
    Nastavitzptvyzenhlennaodsunut1 =
        pmNevyHlas->addAction(QStringLiteral("Nastavit zpět vyřízené hlášení na odsunuté"));
    Nastavitzptvyzenhlennaodsunut1->setObjectName(QStringLiteral("Nastavitzptvyzenhlennaodsunut1"));
    SMDBGridNevyrHlas->setPopupMenu(pmNevyHlas);

    auto* navigace = new QHBoxLayout;
    navigace_ = navigace;
    navigace->addWidget(PgUp6);
    navigace->addWidget(PgDn6);
    navigace->addWidget(btnRefreshHlas);
    navigace->addStretch(1);
    navigace->addWidget(btnPrevzitHlas);
    navigace->addWidget(btnOdsunoutHlas);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label44);
    layout->addWidget(SMDBGridNevyrHlas, 1);
    layout->addWidget(PageControlNevyr);
    layout->addLayout(navigace);

    PanelOdsunutiHlas = new QFrame(this);
    PanelOdsunutiHlas->setObjectName(QStringLiteral("PanelOdsunutiHlas"));
    PanelOdsunutiHlas->setFrameShape(QFrame::Box);
    PanelOdsunutiHlas->setAutoFillBackground(true);
    Label8 = new QLabel(PanelOdsunutiHlas);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setAutoFillBackground(true);
    Label8->setBackgroundRole(QPalette::Highlight);
    Label8->setForegroundRole(QPalette::HighlightedText);
    Label8->setMinimumHeight(28);
    Label46 = new QLabel(QStringLiteral("Typ řešení"), PanelOdsunutiHlas);
    Label46->setObjectName(QStringLiteral("Label46"));
    dbTypRes = new LookupCombo(
        QStringLiteral("Typ"),
        {{QStringLiteral("Typ"), QStringLiteral("Typ")}, {QStringLiteral("Nazev"), QStringLiteral("Název")}},
        PanelOdsunutiHlas);
    dbTypRes->setObjectName(QStringLiteral("dbTypRes"));
    dbTypRes->setDropDownRows(20);
    Label47 = new QLabel(QStringLiteral("Popis"), PanelOdsunutiHlas);
    Label47->setObjectName(QStringLiteral("Label47"));
    MemoOdsunutiHlas = new QPlainTextEdit(PanelOdsunutiHlas);
    MemoOdsunutiHlas->setObjectName(QStringLiteral("MemoOdsunutiHlas"));
    // Focus events arrive at the memo itself but mouse events at its viewport, so both need the
    // filter.
    MemoOdsunutiHlas->installEventFilter(this);
    MemoOdsunutiHlas->viewport()->installEventFilter(this);
    LMDButton19 = tlacitko(QStringLiteral("OK"), "LMDButton19", PanelOdsunutiHlas);
    LMDButton20 = tlacitko(QStringLiteral("Zrušit"), "LMDButton20", PanelOdsunutiHlas);
    btnCameraNevyrHlas = tlacitko(QStringLiteral("Foto"), "btnCameraNevyrHlas", PanelOdsunutiHlas);
    auto* radekFotek = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        ImageBoxNevyrHlas[i] = new FotoProhlizec(PanelOdsunutiHlas);
        ImageBoxNevyrHlas[i]->setObjectName(QStringLiteral("ImageBoxNevyrHlas%1").arg(i + 1));
        ImageBoxNevyrHlas[i]->setFixedSize(120, 90);
        ImageBoxNevyrHlas[i]->hide();
        radekFotek->addWidget(ImageBoxNevyrHlas[i]);
    }
    radekFotek->addStretch(1);
    auto* panel = new QGridLayout(PanelOdsunutiHlas);
    panel->addWidget(Label8, 0, 0, 1, 3);
    panel->addWidget(Label46, 1, 0);
    panel->addWidget(dbTypRes, 1, 1, 1, 2);
    panel->addWidget(Label47, 2, 0, Qt::AlignTop);
    panel->addWidget(MemoOdsunutiHlas, 2, 1, 1, 2);
    panel->addLayout(radekFotek, 3, 1, 1, 2);
    panel->addWidget(btnCameraNevyrHlas, 4, 0);
    panel->addWidget(LMDButton19, 4, 1);
    panel->addWidget(LMDButton20, 4, 2);
    PanelOdsunutiHlas->resize(520, 400);
    PanelOdsunutiHlas->hide();
    // The title label covers part of the panel and receives the mouse there, so both are watched
    // and the panel can be dragged by either.
    for (QWidget* w : {static_cast<QWidget*>(PanelOdsunutiHlas), static_cast<QWidget*>(Label8)})
        w->installEventFilter(this);

    connect(PgUp6, &QPushButton::clicked, this, &TabNevyrizeneHlas::PgUp6Click);
    connect(PgDn6, &QPushButton::clicked, this, &TabNevyrizeneHlas::PgDn6Click);
    connect(btnRefreshHlas, &QPushButton::clicked, this, &TabNevyrizeneHlas::btnRefreshHlasClick);
    connect(btnOdsunoutHlas, &QPushButton::clicked, this, &TabNevyrizeneHlas::btnOdsunoutHlasClick);
    connect(btnPrevzitHlas, &QPushButton::clicked, this, &TabNevyrizeneHlas::btnPrevzitHlasClick);
    connect(Nastavitzptvyzenhlennaodsunut1, &QAction::triggered, this,
            &TabNevyrizeneHlas::Nastavitzptvyzenhlennaodsunut1Click);
    connect(pmNevyHlas, &QMenu::aboutToShow, this, &TabNevyrizeneHlas::pmNevyHlasPopup);
    connect(SMDBGridNevyrHlas, &QAbstractItemView::doubleClicked, this,
            &TabNevyrizeneHlas::SMDBGridNevyrHlasDblClick);
    connect(SMDBGrid8, &QAbstractItemView::doubleClicked, this, &TabNevyrizeneHlas::SMDBGrid8DblClick);
    connect(LMDButton19, &QPushButton::clicked, this, &TabNevyrizeneHlas::LMDButton19Click);
    connect(LMDButton20, &QPushButton::clicked, this, &TabNevyrizeneHlas::LMDButton20Click);
    connect(btnCameraNevyrHlas, &QPushButton::clicked, this, &TabNevyrizeneHlas::btnCameraNevyrHlasClick);
    connect(DBEdit1, &QLineEdit::textChanged, this, &TabNevyrizeneHlas::DBEdit1Change);
    pripojitSeznam();
    // The pending reports an automatic run fetched show at once on the list on screen.
    connect(&form, &TfrmMain::synchronisationFinished, this, [this](bool automatic) {
        // A manual run is ignored here, and so is a run that ends while another sheet is shown;
        // Synchronizovan1Click takes care of the list when the tab is opened.
        if (!automatic || !form_.PageControl1->isSheetVisible(kZalozka))
            return;
        db::openCurrent(*dm_.tblNevyrHlas);
    });
}

// Binds the list and its documents, adds the navigator and ties the description to the current
// row. It makes a new navigator and new connections, so it is meant to run once, from the
// constructor.
void TabNevyrizeneHlas::pripojitSeznam() {
    db::Dataset& seznam = *dm_.tblNevyrHlas;
    const QList<std::pair<QString, QString>> s = sloupce();
    // Hidden by position only as they are made: a restored layout may have moved them since.
    const bool poprve = SMDBGridNevyrHlas->columns().isEmpty();
    pripojitMrizku(*SMDBGridNevyrHlas, seznam, s);
    // sloupce gives 60 columns, so the loop hides 57, 58 and 59: Kdo, Popis and IDalarmu. Popis is
    // shown in the memo instead.
    for (int i = int(s.size()) - kSkrytych; poprve && i < s.size(); ++i) {
        core::GridColumn sloupec = SMDBGridNevyrHlas->column(i);
        sloupec.visible = false;
        SMDBGridNevyrHlas->setColumn(i, sloupec);
    }
    pripojitMrizku(*SMDBGrid8, *dm_.tblNevyrHlasDok,
                   {{QStringLiteral("FileName"), QStringLiteral("Soubor")},
                    {QStringLiteral("FilePopis"), QStringLiteral("Popis")},
                    {QStringLiteral("FilePath"), QStringLiteral("Cesta")}});
    DBNavigator17 = new core::DatasetNavigator(seznam, this);
    DBNavigator17->setObjectName(QStringLiteral("DBNavigator17"));
    // The cast holds because the constructor stores a QHBoxLayout in navigace_. Place 0 puts the
    // navigator before PgUp.
    static_cast<QHBoxLayout*>(navigace_)->insertWidget(0, DBNavigator17);
    // Copies the current row into the hidden edit and the memo, or clears both when there is no
    // row. The edit signals only when its text differs, so rereading the same report does not run
    // DBEdit1Change.
    const auto radek = [this] {
        const db::Dataset& s = *dm_.tblNevyrHlas;
        const bool naRadku = s.isActive() && s.recNo() >= 0;
        DBEdit1->setText(naRadku ? s.value(QStringLiteral("PorHlas")).toString() : QString());
        MemoPopis->setPlainText(naRadku ? s.value(QStringLiteral("Popis")).toString() : QString());
    };
    // Both signals are needed: one for a move to another row, the other for rows that were read
    // again.
    connect(&seznam, &db::Dataset::currentChanged, this, radek);
    connect(&seznam, &db::Dataset::rowsReset, this, radek);
}

// Switches between the plain list and the one with taking over. prevzetiHlaseni_ is kept because
// DBEdit1Change leaves the buttons alone without it.
void TabNevyrizeneHlas::nastavitInstalaci(bool prevzetiHlaseni) {
    prevzetiHlaseni_ = prevzetiHlaseni;
    Label44->setText(prevzetiHlaseni ? ids(758) : QStringLiteral("Synchronizované nevyřízené hlášení z VTX"));
    btnPrevzitHlas->setVisible(prevzetiHlaseni);
}

// Opens the tab. It does nothing when the tab is already on screen, so a panel in use is not
// closed by a second call.
void TabNevyrizeneHlas::Synchronizovan1Click() {
    if (form_.PageControl1->isSheetVisible(kZalozka) && form_.PageControl1->currentWidget() == this)
        return;
    form_.SkrytZalozky();
    form_.recovery().AktualniZalozka = kZalozka;
    // Asked at each opening and before the sheet is shown, so the heading and the take-over button
    // are right from the start.
    nastavitInstalaci(form_.Instalace.hasPendingReportsFromVtx());
    form_.PageControl1->showSheet(kZalozka);
    db::Dataset& seznam = *dm_.tblNevyrHlas;
    if (!seznam.isActive())
        seznam.open();
    if (!dm_.tblNevyrHlasDok->isActive())
        dm_.tblNevyrHlasDok->open();
    // The colours are read again at each opening, so changed parameters show without a restart.
    barvy_ = nacistBarvyHlaseni(*dm_.tblParam);
    // Leaving the tab lowers the busy flag but does not hide an open panel. The leftovers are
    // cleared here: controls unlocked, photos dropped, panel hidden.
    povolitOvladani(true);
    vyprazdnitFotky();
    PanelOdsunutiHlas->hide();
    seznam.last();
    // The number of the last report on the list, or 0 when the list is empty.
    form_.PosledniPorHlas = seznam.recNo() >= 0 ? seznam.value(QStringLiteral("PorHlas")).toInt() : 0;
    SMDBGridNevyrHlas->setFocus();
}

// Locks the ways to move to another report while the panel is open. The action buttons are not
// among them, since otevritPanel itself refuses while a panel is up.
void TabNevyrizeneHlas::povolitOvladani(bool povolit) {
    for (QWidget* w : {static_cast<QWidget*>(btnRefreshHlas), static_cast<QWidget*>(PgUp6),
                       static_cast<QWidget*>(PgDn6), static_cast<QWidget*>(SMDBGridNevyrHlas)})
        w->setEnabled(povolit);
    if (DBNavigator17)
        DBNavigator17->setEnabled(povolit);
}

// Sends the grid a real key event, so paging works as from the keyboard. The focus is set first
// and stays on the list.
void TabNevyrizeneHlas::PgUp6Click() {
    SMDBGridNevyrHlas->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(SMDBGridNevyrHlas, &press);
}

void TabNevyrizeneHlas::PgDn6Click() {
    SMDBGridNevyrHlas->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(SMDBGridNevyrHlas, &press);
}

// Downloads the reports on request and rereads the list. It is refused while the inactivity panel
// is up or when the check before synchronisation fails.
void TabNevyrizeneHlas::btnRefreshHlasClick() {
    if (!form_.PanelNeaktivni->isHidden())
        return;
    form_.WaitIcon->show();
    // Lets the wait icon be painted before the download blocks the event loop.
    QCoreApplication::processEvents();
    if (!form_.KontrolaPredSynchronizaci(true)) {
        form_.WaitIcon->hide();
        return;
    }
    // The user must not move in the list while its rows are being replaced. The grid is enabled
    // again after the catch, so a failed download does not leave it locked.
    SMDBGridNevyrHlas->setEnabled(false);
    try {
        if (StahnoutHlaseni)
            StahnoutHlaseni();
    } catch (const std::exception&) {
        // The download has rolled back and marked its line in the log.
    }
    SMDBGridNevyrHlas->setEnabled(true);
    // The list is reread whether or not the download went through, since its table may be closed
    // or hold older rows.
    db::Dataset& seznam = *dm_.tblNevyrHlas;
    if (seznam.isActive())
        seznam.refresh();
    else
        seznam.open();
    seznam.last();
    form_.Zvuky->play(SoundPlayer::OK);
    form_.WaitIcon->hide();
    form_.PosledniPorHlas = seznam.recNo() >= 0 ? seznam.value(QStringLiteral("PorHlas")).toInt() : 0;
}

// Enables just one of the two actions: putting aside for an unsettled report, taking over for a
// settled one. Without taking over, or with no current row, the buttons keep their state.
void TabNevyrizeneHlas::DBEdit1Change() {
    if (!prevzetiHlaseni_ || !dm_.tblNevyrHlas || dm_.tblNevyrHlas->recNo() < 0)
        return;
    const bool vyrizeno = dm_.tblNevyrHlas->value(QStringLiteral("Vyrizeno")).toBool();
    btnOdsunoutHlas->setEnabled(!vyrizeno);
    btnPrevzitHlas->setEnabled(vyrizeno);
}

// Called by the delegate for the row being painted, which is seldom the current one; the state is
// therefore read by recNo and the dataset's cursor stays put.
VzhledRadku TabNevyrizeneHlas::SMDBGridNevyrHlasGetCellParams(int recNo) const {
    return vzhledRadku(barvy_, stavHlaseni(*dm_.tblNevyrHlas, recNo, TDM::toolTipColour()),
                       form_.clock().now());
}

// A null pixmap means no attachments, and the delegate then draws no icon.
QPixmap TabNevyrizeneHlas::SMDBGridNevyrHlasGetGlyph(int recNo) const {
    const db::Dataset& seznam = *dm_.tblNevyrHlas;
    return seznam.valueAt(recNo, seznam.fieldIndex(QStringLiteral("JeDokCalc"))).toBool()
               ? ImgGlyph1->pixmap()
               : QPixmap();
}

// Opens the current row of the documents table. A double click on a report and one on a document
// both end here, so from the report list it opens whichever document is current.
void TabNevyrizeneHlas::SMDBGridNevyrHlasDblClick() {
    const db::Dataset& prilohy = *dm_.tblNevyrHlasDok;
    if (!prilohy.isActive() || prilohy.recNo() < 0)
        return;
    otevritPrilohu(prilohy.value(QStringLiteral("FileName")).toString(),
                   prilohy.value(QStringLiteral("FilePath")).toString());
}

void TabNevyrizeneHlas::SMDBGrid8DblClick() {
    SMDBGridNevyrHlasDblClick();
}

void TabNevyrizeneHlas::otevritPrilohu(const QString& fileName, const QString& filePath) {
    otevritPrilohuSHlasenim(form_, fileName, filePath);
}

// The menu's action returns a settled report, so it is shown only when the current one is settled.
void TabNevyrizeneHlas::pmNevyHlasPopup() {
    const db::Dataset& seznam = *dm_.tblNevyrHlas;
    Nastavitzptvyzenhlennaodsunut1->setVisible(seznam.recNo() >= 0 &&
                                               seznam.value(QStringLiteral("Vyrizeno")).toBool());
}

// 0 stands for no current report, and otevritPanel takes it as nothing to act on.
int TabNevyrizeneHlas::aktualniPorHlas() const {
    const db::Dataset& seznam = *dm_.tblNevyrHlas;
    return seznam.recNo() >= 0 ? seznam.value(QStringLiteral("PorHlas")).toInt() : 0;
}

void TabNevyrizeneHlas::btnOdsunoutHlasClick() {
    otevritPanel(RezimAkce::Odsunuti);
}

void TabNevyrizeneHlas::btnPrevzitHlasClick() {
    otevritPanel(RezimAkce::Prevzeti);
}

void TabNevyrizeneHlas::Nastavitzptvyzenhlennaodsunut1Click() {
    otevritPanel(RezimAkce::Vraceni);
}

// Opens the shared panel for one of the three actions. It is refused while the inactivity panel is
// up, a synchronisation runs, the panel is already open or no report is current.
void TabNevyrizeneHlas::otevritPanel(RezimAkce rezim) {
    if (!form_.PanelNeaktivni->isHidden() || form_.synchBusy().SynchronizaceBezi() ||
        !PanelOdsunutiHlas->isHidden() || aktualniPorHlas() == 0)
        return;
    // Raised before the database check, so the check is already covered by it; a refusal has to
    // lower it again.
    form_.synchBusy().PanelAkceHlaseni = true;
    if (const std::optional<int> zakaz =
            zakazAkce(*form_.connections().NxDbMain(), rezim, aktualniPorHlas())) {
        core::showInformation(TfrmMain::NazevProgramu(), ids(*zakaz));
        form_.synchBusy().PanelAkceHlaseni = false;
        return;
    }
    // Set only once the action is allowed. The saving step and prijimaFoto both go by this value.
    rezim_ = rezim;
    const bool odsunuti = rezim == RezimAkce::Odsunuti;
    // A type of solution is chosen only when putting aside, so its table is opened just for that
    // mode; the fields for it and the camera button are hidden in the other two.
    if (odsunuti) {
        dm_.tblCisTypRes->open();
        dbTypRes->setListSource(dm_.tblCisTypRes);
    }
    MemoOdsunutiHlas->clear();
    dbTypRes->clear();
    vyprazdnitFotky(); // a cancelled action's photos are not the next one's
    for (QWidget* w : {static_cast<QWidget*>(Label46), static_cast<QWidget*>(dbTypRes),
                       static_cast<QWidget*>(btnCameraNevyrHlas)})
        w->setVisible(odsunuti);
    // The description's label turns red when a settled report is being returned, and gets its
    // normal colour back for the other actions because the panel is reused.
    QPalette popis = Label47->palette();
    popis.setColor(QPalette::WindowText,
                   rezim == RezimAkce::Vraceni ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    Label47->setPalette(popis);
    Label8->setText(rezim == RezimAkce::Odsunuti   ? QStringLiteral(" Odsunout")
                    : rezim == RezimAkce::Prevzeti ? QStringLiteral(" Převzít")
                                                   : QStringLiteral(" Vrátit na odsunuté"));
    // Centred across and a third of the way down: on a 1000 by 700 screen the 520 by 400 panel
    // lands at 240, 100. On a smaller screen max keeps the upper left corner in view.
    PanelOdsunutiHlas->move(std::max(0, (width() - PanelOdsunutiHlas->width()) / 2),
                            std::max(0, (height() - PanelOdsunutiHlas->height()) / 3));
    PanelOdsunutiHlas->show();
    // The panel shares its parent with the list, so it is raised to lie above it.
    PanelOdsunutiHlas->raise();
    povolitOvladani(false);
    MemoOdsunutiHlas->setFocus();
}

// Does not lower PanelAkceHlaseni; each caller does that itself once its own work is finished.
void TabNevyrizeneHlas::zavritPanel() {
    PanelOdsunutiHlas->hide();
    povolitOvladani(true);
}

// Paths and viewers are cleared together, because vlozitFoto picks the viewer by the index of the
// first empty path.
void TabNevyrizeneHlas::vyprazdnitFotky() {
    for (int i = 0; i < 3; ++i) {
        fotky_[i].clear();
        ImageBoxNevyrHlas[i]->vyprazdnit();
        ImageBoxNevyrHlas[i]->hide();
    }
}

void TabNevyrizeneHlas::btnCameraNevyrHlasClick() {
    if (SpustitFotoaparat)
        SpustitFotoaparat();
}

// Photos belong to putting aside only. isHidden tells whether the panel itself was hidden, so an
// open panel counts even while its tab is not on screen.
bool TabNevyrizeneHlas::prijimaFoto() const {
    return !PanelOdsunutiHlas->isHidden() && rezim_ == RezimAkce::Odsunuti;
}

// Full means that no slot is empty; vlozitFoto refuses in the same case.
bool TabNevyrizeneHlas::plnoFotek() const {
    return std::none_of(fotky_.begin(), fotky_.end(), [](const QString& foto) { return foto.isEmpty(); });
}

// Puts the photo in the first empty slot and shows it in the viewer with the same index. With one
// photo taken, the next goes to slot 1 and ImageBoxNevyrHlas2. Returns false when no slot is free.
bool TabNevyrizeneHlas::vlozitFoto(const QString& cesta) {
    const auto volny =
        std::find_if(fotky_.begin(), fotky_.end(), [](const QString& foto) { return foto.isEmpty(); });
    if (volny == fotky_.end())
        return false;
    *volny = cesta;
    FotoProhlizec* prohlizec = ImageBoxNevyrHlas[volny - fotky_.begin()];
    prohlizec->show();
    prohlizec->nacist(cesta);
    return true;
}

// Saves the action after a confirming question. A no, or a refused write, returns with the panel
// still open and its text kept. The report's number is read at the start because the refresh below
// may move the cursor.
void TabNevyrizeneHlas::LMDButton19Click() {
    const int porHlas = aktualniPorHlas();
    if (!ano(otazkaAkce(rezim_, porHlas)))
        return;
    // A running synchronisation must not meet the screen's writes.
    std::optional<SynchBusy::Hold> zapisuje = form_.synchBusy().zacitZapis();
    // Empty when writing is not allowed at the moment; nothing has been changed yet, so the user
    // can press OK again.
    if (!zapisuje)
        return;
    const ZapisAkce zapis{rezim_, dbTypRes->text(), MemoOdsunutiHlas->toPlainText(), form_.clock().now(),
                          fotky_};
    // Has to run before the photos are cleared, as the record to be saved refers to them. An empty
    // result means there is nothing to offer for synchronisation.
    const std::optional<int> porAkce =
        UlozitAkci(*form_.connections().NxDbMain(), form_.Prihlaseni, porHlas, zapis);
    zavritPanel();
    vyprazdnitFotky();
    db::Dataset& seznam = *dm_.tblNevyrHlas;
    seznam.refresh();
    // Returns to the report just handled, since a refresh need not keep the current row.
    seznam.locate({QStringLiteral("PorHlas")}, {porHlas});
    if (porAkce)
        nabidnoutSynchronizaci(form_, ids(438), [&] {
            if (SynchHlaseni)
                SynchHlaseni(*porAkce);
        });
    // Lowered last, so the flag covers the save, the refresh and the offer to synchronise.
    form_.synchBusy().PanelAkceHlaseni = false;
}

// Cancels without writing; text and type may stay in the fields, as otevritPanel clears them for
// the next action.
void TabNevyrizeneHlas::LMDButton20Click() {
    zavritPanel();
    vyprazdnitFotky();
    form_.synchBusy().PanelAkceHlaseni = false;
}

// Leaving the tab ends the action's hold on synchronisation even if the panel was not closed;
// otherwise the flag would stay up with nobody at the panel.
void TabNevyrizeneHlas::TabNevyrizeneHlasHide() {
    form_.synchBusy().PanelAkceHlaseni = false;
}

void TabNevyrizeneHlas::hideEvent(QHideEvent* event) {
    TabNevyrizeneHlasHide();
    QWidget::hideEvent(event);
}

// Watches the memo for the moment the user wants to write, and the panel with its title for
// dragging. Memo events are passed on, so typing and selecting work as usual; the mouse events
// used for dragging are consumed.
bool TabNevyrizeneHlas::eventFilter(QObject* watched, QEvent* event) {
    const bool memo = watched == MemoOdsunutiHlas || watched == MemoOdsunutiHlas->viewport();
    if (memo && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonDblClick))
        form_.SpustitTabTip();
    if (watched == PanelOdsunutiHlas || watched == Label8) {
        // The cast is valid only for the mouse types handled below; other events reach the default
        // branch without using it.
        auto* mys = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            tazeni_ = mys->globalPosition().toPoint();
            return true;
        case QEvent::MouseMove:
            if (tazeni_) {
                // Screen coordinates are used because the panel moves under the cursor and local
                // ones would shift with it. A press at 300, 200 and a move to 310, 205 shift the
                // panel by 10, 5, and the new point becomes the start of the next step.
                const QPoint posun = mys->globalPosition().toPoint() - *tazeni_;
                PanelOdsunutiHlas->move(PanelOdsunutiHlas->pos() + posun);
                tazeni_ = mys->globalPosition().toPoint();
                if (watched == Label8)
                    QCoreApplication::processEvents();
            }
            return true;
        case QEvent::MouseButtonRelease:
            // Without a start point further moves shift nothing until the next press.
            tazeni_.reset();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
