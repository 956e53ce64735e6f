/*
 * Attaches TDM's member functions to its datasets as calculated-field handlers, field-change
 * handlers and record filters, plus one reaction to a dataset being opened. One method wires the
 * local datasets, the other the central ones, and the datasets then call back with the record
 * concerned. Calculated fields are declared before the handler that fills them, because that
 * handler writes them by name. The bound callables keep a plain pointer to this TDM and take no
 * ownership, so it has to stay alive as long as the datasets can call them. The dataset pointers
 * are used at once and must be set beforehand.
 */
#include "vtx/db/Currency.h"
#include "vtx/fieldclient/TDM.h"

#include <functional>

namespace vtx::fieldclient {

namespace {

using Fields = std::initializer_list<std::pair<const char*, QMetaType::Type>>;

// The name given here must match, letter for letter, the one the calculation handler passes to
// setValue.
void addCalculated(db::Dataset* dataset, Fields fields) {
    for (const auto& [name, type] : fields)
        dataset->addCalculatedField(QString::fromLatin1(name), type);
}

} // namespace

// Dataset pointers are dereferenced without a null test, so this runs only after the local
// datasets have been created.
void TDM::connectLocalHandlers() {
    using std::bind_front;
    addCalculated(tblStroje, {{"NazevCalc", QMetaType::QString}});
    tblStroje->setCalcFieldsHandler(bind_front(&TDM::tblStrojeCalcFields, this));

    // DavkaDg and StavDg each have a handler that writes the other field. Both test TypOdectu for
    // a different text, so for a given reading only one of them writes and the pair cannot keep
    // triggering itself.
    tblDenikDg->setFieldChangeHandler(QStringLiteral("DavkaDg"),
                                      bind_front(&TDM::tblDenikDgDavkaDgChange, this));
    tblDenikDg->setFieldChangeHandler(QStringLiteral("StavDg"),
                                      bind_front(&TDM::tblDenikDgStavDgChange, this));
    tblDGoOdecty->setFieldChangeHandler(QStringLiteral("DavkaDg"),
                                        bind_front(&TDM::tblDGoOdectyDavkaDgChange, this));
    tblDGoOdecty->setFieldChangeHandler(QStringLiteral("StavDg"),
                                        bind_front(&TDM::tblDGoOdectyStavDgChange, this));

    // The two grids divide the records by JeNP: a record accepted by one filter is refused by the
    // other.
    tblUdrzbyPreruseneGrid->setRecordFilter(bind_front(&TDM::tblUdrzbyPreruseneGridFilterRecord, this));
    tblUdrzbyHotoveGrid->setRecordFilter(bind_front(&TDM::tblUdrzbyHotoveGridFilterRecord, this));
    tblUdrzby->setFieldChangeHandler(QStringLiteral("EvidCisloStroje"),
                                     bind_front(&TDM::tblUdrzbyEvidCisloStrojeChange, this));
    // Dependencies run one way: CasOd and CasDo write Hodiny, and Hodiny writes Minuty. None of
    // these handlers writes a time back, so there is no cycle.
    tblUdrzbyPrac->setFieldChangeHandler(QStringLiteral("Hodiny"),
                                         bind_front(&TDM::tblUdrzbyPracHodinyChange, this));
    tblUdrzbyPrac->setFieldChangeHandler(QStringLiteral("CasOd"),
                                         bind_front(&TDM::tblUdrzbyPracCasOdChange, this));
    tblUdrzbyPrac->setFieldChangeHandler(QStringLiteral("CasDo"),
                                         bind_front(&TDM::tblUdrzbyPracCasDoChange, this));
    // Both material grids end in the same calculation, memUdrzbyMatCalcFields, so the field must
    // carry the same name in each.
    addCalculated(tblUdrzbyHotoveMatGrid, {{"NazevMatCalc", QMetaType::QString}});
    tblUdrzbyHotoveMatGrid->setCalcFieldsHandler(bind_front(&TDM::tblUdrzbyHotoveMatGridCalcFields, this));
    addCalculated(tblUdrzbyPreruseneMatGrid, {{"NazevMatCalc", QMetaType::QString}});
    tblUdrzbyPreruseneMatGrid->setCalcFieldsHandler(
        bind_front(&TDM::tblUdrzbyPreruseneMatGridCalcFields, this));
    addCalculated(tblPartneriS, {{"NazevCalc", QMetaType::QString}});
    tblPartneriS->setCalcFieldsHandler(bind_front(&TDM::tblPartneriSCalcFields, this));

    // A named initializer_list keeps its backing array alive until the method ends, so the list
    // can be used for both plan datasets. Both need all three fields, since the handler of
    // tblOsobniPlan forwards to that of tblPlanVTX.
    const Fields planFields = {{"Popis40calc", QMetaType::QString},
                               {"calcDniDo", QMetaType::Double},
                               {"calcDen", QMetaType::QString}};
    addCalculated(tblPlanVTX, planFields);
    tblPlanVTX->setCalcFieldsHandler(bind_front(&TDM::tblPlanVTXCalcFields, this));
    addCalculated(tblOsobniPlan, planFields);
    tblOsobniPlan->setCalcFieldsHandler(bind_front(&TDM::tblOsobniPlanCalcFields, this));
    tblOsobniPlan->setRecordFilter(bind_front(&TDM::tblOsobniPlanFilterRecord, this));

    // The colours are held as Int because the handler stores either a colour from a lookup or the
    // int from toolTipColour.
    addCalculated(tblNevyrHlas, {{"ColorTypHlasCalc", QMetaType::Int},
                                 {"ColorTypResCalc", QMetaType::Int},
                                 {"Color2TypResCalc", QMetaType::Int},
                                 {"JeDokCalc", QMetaType::Bool}});
    tblNevyrHlas->setCalcFieldsHandler(bind_front(&TDM::tblNevyrHlasCalcFields, this));
    tblNevyrHlas->setRecordFilter(bind_front(&TDM::tblNevyrHlasFilterRecord, this));

    tblInvRd->setFieldChangeHandler(QStringLiteral("JeInv"), bind_front(&TDM::tblInvRdJeInvChange, this));
    // The filter reads the current login and installation settings each time it runs; nothing
    // about the user is fixed at this point.
    m_Pracovnici->setRecordFilter(bind_front(&TDM::m_PracovniciFilterRecord, this));

    // "After open": the change from closed to open, not every return to browsing.
    connect(tblStrojeHier, &db::Dataset::stateChanged, this,
            [this, dataset = tblStrojeHier, wasOpen = false](db::DatasetState state) mutable {
                // Inactive to browsing counts as an opening; browsing to editing and back does
                // not. Since wasOpen starts as false, the connection belongs before the dataset is
                // first opened, or the next state change would be taken for an opening.
                const bool isOpen = state != db::DatasetState::Inactive;
                if (isOpen && !wasOpen)
                    tblStrojeHierAfterOpen(*dataset);
                // Recorded on closing too, so that a later reopening is noticed again.
                wasOpen = isOpen;
            });
}

void TDM::connectCentralHandlers() {
    using std::bind_front;
    // Currency is a custom type, so its id is obtained from the meta-type system at run time and
    // cast to the enum that Fields stores.
    const auto kCurrency = QMetaType::Type(qMetaTypeId<db::Currency>());
    // Unlike the local pair, which zeroes the opposite field, these handlers calculate it from
    // MinStavDg.
    tblDenikDg2->setFieldChangeHandler(QStringLiteral("DavkaDg"),
                                       bind_front(&TDM::tblDenikDg2DavkaDgChange, this));
    tblDenikDg2->setFieldChangeHandler(QStringLiteral("StavDg"),
                                       bind_front(&TDM::tblDenikDg2StavDgChange, this));
    tblDGoOdecty2->setFieldChangeHandler(QStringLiteral("DavkaDg"),
                                         bind_front(&TDM::tblDGoOdecty2DavkaDgChange, this));
    tblDGoOdecty2->setFieldChangeHandler(QStringLiteral("StavDg"),
                                         bind_front(&TDM::tblDGoOdecty2StavDgChange, this));

    addCalculated(fftUdrzbyMat2, {{"CenaMatCalc", kCurrency}});
    fftUdrzbyMat2->setCalcFieldsHandler(bind_front(&TDM::fftUdrzbyMat2CalcFields, this));
    // HlasZacatekLookUp is a date and time because it receives Kdy of the report found by PorHlas.
    addCalculated(fftUdrzbyVTX,
                  {{"JeFixDatumCalc", QMetaType::Bool}, {"HlasZacatekLookUp", QMetaType::QDateTime}});
    fftUdrzbyVTX->setCalcFieldsHandler(bind_front(&TDM::fftUdrzbyVTXCalcFields, this));
    addCalculated(fftStrojeProf, {{"JeLimitCalc", QMetaType::Bool}});
    fftStrojeProf->setCalcFieldsHandler(bind_front(&TDM::fftStrojeProfCalcFields, this));
    addCalculated(fftUdrzbyPrac2, {{"HodSazbaLookUp", kCurrency}});
    fftUdrzbyPrac2->setCalcFieldsHandler(bind_front(&TDM::fftUdrzbyPrac2CalcFields, this));
    // OsobniCislo serves two purposes: the calculation above looks up the rate by it, while this
    // handler copies team and profession into the record.
    fftUdrzbyPrac2->setFieldChangeHandler(QStringLiteral("OsobniCislo"),
                                          bind_front(&TDM::fftUdrzbyPrac2OsobniCisloChange, this));

    // tblPlanDetail and PlanDetail apply the same rule, as the second filter calls the first.
    tblPlanDetail->setRecordFilter(bind_front(&TDM::tblPlanDetailFilterRecord, this));
    PlanDetail->setRecordFilter(bind_front(&TDM::PlanDetailFilterRecord, this));
    StrojeProf->setRecordFilter(bind_front(&TDM::StrojeProfFilterRecord, this));
}

} // namespace vtx::fieldclient
