#pragma once

#include <QString>

namespace vtx::fieldclient {

// The logged-in user as every screen reads it: the m_Uis row, the user's m_UisParam row and the central
// alias.
struct TPrihlaseni {
    int KodUIS = 0;
    QString JmenoUIS;
    QString CeleJmeno;
    qint64 OsCis = 0;
    QString Domena;    // the worker's profession code
    int TypUIS = 0;    // 1: may use every store and every worker
    QString ImplOsOpr; // personal repair kind
    bool StrojeRights = false;
    QString SkladKamPrijem;
    QString SkladOdPrevod;
    QString SkladKamPrevod;
    QString DrPprijem;
    QString DrPprevod;
    QString DrPvydej;
    bool VyberViceHlavnichSkladu = false;
    bool LzeNulCenyPrij = false;
    bool JeUpozorNulCenyPrij = false;
    QString AliasName2;
};

} // namespace vtx::fieldclient
