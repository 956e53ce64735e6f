/*
 * Decides which synchronisation steps a run takes and in what order. A fixed table gives each step
 * the installations it serves and a test on the user's choices; planSynchronizace walks it from
 * top to bottom and keeps the steps that pass both. A new step therefore needs only a row in the
 * right place.
 */
#include "vtx/fieldclient/SynchPlan.h"

namespace vtx::fieldclient {

namespace {

using K = SynchKrok;

// Which installations a step serves.
enum class Pro { Vsechny, BezInventury, JenInventura };

bool slouzi(Pro pro, bool jenInventura) {
    switch (pro) {
    case Pro::Vsechny:
        return true;
    case Pro::BezInventury:
        return !jenInventura;
    case Pro::JenInventura:
        return jenInventura;
    }
    // Reached only by a value outside the enumeration, which then serves no installation.
    return false;
}

struct Krok {
    K krok;
    Pro pro;
    // Called only when the step serves the installation.
    bool (*vybran)(const SynchVolby&);
};

bool vzdy(const SynchVolby&) {
    return true;
}
// Code lists, machines and material are left to manual runs; an automatic run skips them even when
// their boxes are ticked.
bool ciselniky(const SynchVolby& v) {
    return !v.automatic && v.cbSynchCiselniky;
}
bool stroje(const SynchVolby& v) {
    return !v.automatic && v.cbSynchStroje;
}
// One row with this test keeps a step from running twice when both boxes are ticked.
bool ciselnikyNeboStroje(const SynchVolby& v) {
    return ciselniky(v) || stroje(v);
}
bool material(const SynchVolby& v) {
    return !v.automatic && v.cbSynchMat;
}
// Manual and automatic runs have separate boxes, and the one for the other mode is ignored.
bool prevence(const SynchVolby& v) {
    return v.automatic ? v.cbAutoSynchPrevence : v.cbSynchPrevence;
}
bool nevyrizena(const SynchVolby& v) {
    return v.automatic ? v.cbAutoSynchHlas : v.cbSynchHlas;
}
// Depends on a setting alone, not on whether the run is automatic.
bool vydejky(const SynchVolby& v) {
    return v.AutoVydej;
}

// The order of the rows is the order of the run.
const Krok kKroky[] = {
    {K::Param, Pro::Vsechny, vzdy},
    {K::Stroje, Pro::Vsechny, stroje},
    {K::MatCis, Pro::Vsechny, material},
    {K::Uis, Pro::Vsechny, ciselniky},
    {K::UisParam, Pro::Vsechny, ciselniky},
    {K::UiStRightFiltry, Pro::Vsechny, ciselniky},
    {K::Dokumenty, Pro::Vsechny, ciselnikyNeboStroje},
    {K::Soucasti, Pro::Vsechny, ciselnikyNeboStroje},
    {K::DGoStavy, Pro::BezInventury, ciselnikyNeboStroje},
    {K::TypHlas, Pro::BezInventury, ciselniky},
    {K::CisTypRes, Pro::BezInventury, ciselniky},
    {K::CisProstoj, Pro::BezInventury, ciselniky},
    {K::TypOpr1, Pro::BezInventury, ciselniky},
    {K::TypOpr2, Pro::BezInventury, ciselniky},
    {K::TypOpr3, Pro::BezInventury, ciselniky},
    {K::TypOpr4, Pro::BezInventury, ciselniky},
    {K::TypOpr5, Pro::BezInventury, ciselniky},
    {K::TypOpr6, Pro::BezInventury, ciselniky},
    {K::CisSklUmist, Pro::BezInventury, ciselniky},
    {K::Partneri, Pro::BezInventury, ciselniky},
    {K::Pracovnici, Pro::BezInventury, ciselniky},
    {K::PracRights, Pro::BezInventury, ciselniky},
    {K::UisFiltr, Pro::BezInventury, ciselniky},
    {K::StrojePartneri, Pro::BezInventury, ciselnikyNeboStroje},
    {K::CisDrPnastr, Pro::BezInventury, ciselniky},
    {K::CisSklad, Pro::BezInventury, ciselniky},
    {K::SkladRights, Pro::BezInventury, ciselniky},
    {K::DruhyPoh, Pro::BezInventury, ciselniky},
    {K::StupneUdrzby, Pro::Vsechny, ciselniky},
    {K::Umisteni, Pro::JenInventura, ciselniky},
    {K::Plan, Pro::Vsechny, prevence},
    {K::Hlaseni, Pro::BezInventury, vzdy},
    {K::NevyrizenaHlaseni, Pro::BezInventury, nevyrizena},
    {K::DenikDg, Pro::BezInventury, vzdy},
    {K::DGoOdecty, Pro::BezInventury, vzdy},
    {K::PohNastr, Pro::BezInventury, vzdy},
    {K::Udrzby, Pro::BezInventury, vzdy},
    {K::Prijemky, Pro::BezInventury, vzdy},
    {K::Prevodky, Pro::BezInventury, vzdy},
    {K::Vydejky, Pro::BezInventury, vydejky},
    {K::Inventura, Pro::JenInventura, vzdy},
};

} // namespace

// An automatic run of an inventory installation with cbAutoSynchPrevence off gives just Param and
// Inventura. Param has no condition, so the plan is never empty.
QList<SynchKrok> planSynchronizace(const SynchVolby& volby) {
    QList<SynchKrok> plan;
    for (const Krok& k : kKroky)
        if (slouzi(k.pro, volby.JenInventura) && k.vybran(volby))
            plan.append(k.krok);
    return plan;
}

} // namespace vtx::fieldclient
