/*
 * A framed panel in which the kind, start and end of a downtime are entered. It is built hidden;
 * otevrit opens the list of kinds and shows the panel, and the OK button hides it and closes the
 * list, leaving the entered values in the fields for others to read. A date field cannot be empty,
 * so one fixed date stands for "no date" throughout. The MTBF box is not for the user: it follows
 * the chosen kind.
 */
#include "vtx/fieldclient/PanelProstoje.h"

#include "vtx/db/Dataset.h"
#include "vtx/fieldclient/LookupCombo.h"
#include "vtx/fieldclient/TDM.h"
#include "vtx/fieldclient/TimeEntryPanel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace vtx::fieldclient {

namespace {

// Where the time panel opens, from the panel's top left corner.
const QPoint kCasStartu(150, 110);
// Same horizontal offset as for the start, but 150 pixels lower (260 against 110).
const QPoint kCasKonce(150, 260);

} // namespace

// The date that means "not entered". It is also the lowest date the fields accept, so a real 1
// January 2000 cannot be told from an empty field.
QDate PanelProstoje::bezData() {
    return QDate(2000, 1, 1);
}

// Reads a field made by datumovePole and turns the placeholder back into an invalid QDate:
// 01.01.2000 gives QDate(), while 05.03.2024 comes back unchanged. Reading the field directly
// would let the placeholder through as a real date.
QDate PanelProstoje::datum(const QDateEdit* edit) {
    return edit->date() == bezData() ? QDate() : edit->date();
}

QDateEdit* PanelProstoje::datumovePole(const char* name, QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setCalendarPopup(true);
    // QDateEdit shows its special text whenever the date equals the minimum, so a field set to
    // bezData() looks blank. The text is a space because an empty string would switch this feature
    // off and show 01.01.2000.
    e->setMinimumDate(bezData());
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(bezData());
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return e;
}

PanelProstoje::PanelProstoje(TDM& dm, TimeEntryPanel& casovyPanel, QWidget* parent)
    : QFrame(parent), dm_(dm) {
    setObjectName(QStringLiteral("PanelProstoj"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    dbTypProstoje = new LookupCombo(QStringLiteral("Typ"),
                                    {{QStringLiteral("Typ"), QStringLiteral("Typ")},
                                     {QStringLiteral("Nazev"), QStringLiteral("Název")},
                                     {QStringLiteral("JePorucha"), QStringLiteral("Porucha?")}},
                                    this);
    dbTypProstoje->setObjectName(QStringLiteral("dbTypProstoje"));
    const auto cas = [this](const char* name) {
        auto* e = new QTimeEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("HH:mm"));
        return e;
    };
    dbStartProstoj = datumovePole("dbStartProstoj", this);
    dbStartCasProstoj = cas("dbStartCasProstoj");
    dbKonecProstoj = datumovePole("dbKonecProstoj", this);
    dbKonecCasProstoj = cas("dbKonecCasProstoj");
    btnNaplnProstoj = new QPushButton(QStringLiteral("Naplnit"), this);
    btnNaplnProstoj->setObjectName(QStringLiteral("btnNaplnProstoj"));
    btnVymazProstoj = new QPushButton(QStringLiteral("Vymazat"), this);
    btnVymazProstoj->setObjectName(QStringLiteral("btnVymazProstoj"));
    LMDButton23 = new QPushButton(QStringLiteral("OK"), this);
    LMDButton23->setObjectName(QStringLiteral("LMDButton23"));
    cbMTBF = new QCheckBox(QStringLiteral("naplnit do MTBF"), this);
    cbMTBF->setObjectName(QStringLiteral("cbMTBF"));
    // Only dbTypProstojePropertiesChange sets this box; the user sees the result but cannot change
    // it.
    cbMTBF->setEnabled(false);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Typ prostoje"), this), 0, 0);
    g->addWidget(dbTypProstoje, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Začátek"), this), 1, 0);
    g->addWidget(dbStartProstoj, 1, 1);
    g->addWidget(dbStartCasProstoj, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Konec"), this), 2, 0);
    g->addWidget(dbKonecProstoj, 2, 1);
    g->addWidget(dbKonecCasProstoj, 2, 2);
    g->addWidget(cbMTBF, 3, 0, 1, 3);
    auto* tlacitka = new QHBoxLayout;
    tlacitka->addWidget(btnNaplnProstoj);
    tlacitka->addWidget(btnVymazProstoj);
    tlacitka->addStretch(1);
    tlacitka->addWidget(LMDButton23);
    g->addLayout(tlacitka, 4, 0, 1, 3);

    casovyPanel.attach(dbStartCasProstoj, this, kCasStartu);
    casovyPanel.attach(dbKonecCasProstoj, this, kCasKonce);
    // btnNaplnProstoj is not connected here: its handler needs four dates and times, which a click
    // does not carry.
    connect(dbTypProstoje, &LookupCombo::changed, this, &PanelProstoje::dbTypProstojePropertiesChange);
    connect(btnVymazProstoj, &QPushButton::clicked, this, &PanelProstoje::btnVymazProstojClick);
    connect(LMDButton23, &QPushButton::clicked, this, &PanelProstoje::LMDButton23Click);
    hide();
}

void PanelProstoje::otevrit() {
    // LMDButton23Click closes the list each time, so it usually has to be opened again here before
    // the lookup is given its source.
    if (!dm_.tblCisProstoj->isActive())
        dm_.tblCisProstoj->open();
    dbTypProstoje->setListSource(dm_.tblCisProstoj);
    show();
    // The panel lies over its sibling widgets, so showing it is not enough; it must also come to
    // the front.
    raise();
}

// Nothing is cleared on closing, so the entered values are still there at the next otevrit. A kind
// set in the meantime reopens the list through dbTypProstojePropertiesChange.
void PanelProstoje::LMDButton23Click() {
    hide();
    dm_.tblCisProstoj->close();
}

// Copies the given start and end into the fields, each one on its own. An invalid value leaves its
// field as it was, and so does a time of 00:00, which counts as not given: a start of 5 March with
// 00:00 changes the date but keeps a time of 07:30 already entered.
void PanelProstoje::btnNaplnProstojClick(const QDate& start, const QTime& startCas, const QDate& konec,
                                         const QTime& konecCas) {
    if (start.isValid())
        dbStartProstoj->setDate(start);
    if (startCas.isValid() && startCas != QTime(0, 0))
        dbStartCasProstoj->setTime(startCas);
    if (konec.isValid())
        dbKonecProstoj->setDate(konec);
    if (konecCas.isValid() && konecCas != QTime(0, 0))
        dbKonecCasProstoj->setTime(konecCas);
}

void PanelProstoje::btnVymazProstojClick() {
    dbTypProstoje->clear();
    // The placeholder is needed here because QDateEdit ignores an invalid date, which would leave
    // the old one standing.
    dbStartProstoj->setDate(bezData());
    dbStartCasProstoj->setTime(QTime(0, 0));
    dbKonecProstoj->setDate(bezData());
    dbKonecCasProstoj->setTime(QTime(0, 0));
}

void PanelProstoje::dbTypProstojePropertiesChange() {
    // The kind may also come from a classification while the panel's list is closed.
    db::Dataset& druhy = *dm_.tblCisProstoj;
    if (!druhy.isActive())
        druhy.open();
    dbTypProstoje->setListSource(&druhy);
    const QString typ = dbTypProstoje->text();
    // The order of the conditions matters: locate must first move the list to the row of this
    // kind, and only then does JePorucha belong to it. An empty or unknown kind unticks the box.
    cbMTBF->setChecked(!typ.isEmpty() &&
                       druhy.locate({QStringLiteral("Typ")}, {typ}, {.caseInsensitive = true}) &&
                       druhy.value(QStringLiteral("JePorucha")).toBool());
}

} // namespace vtx::fieldclient
