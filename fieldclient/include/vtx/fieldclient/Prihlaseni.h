#pragma once

#include <QString>

namespace vtx::fieldclient {

// The user logged in on the terminal.
struct TPrihlaseni {
    int KodUIS = 0;
    QString JmenoUIS;
    QString CeleJmeno;
    int TypUIS = 0; // 1: sees every store
    qint64 OsCis = 0;
    QString AliasName2;
    bool LzeNulCenyPrij = false;      // may store receipt lines without a price (UisParam)
    bool JeUpozorNulCenyPrij = false; // and is told when he does (UisParam)
};

} // namespace vtx::fieldclient
