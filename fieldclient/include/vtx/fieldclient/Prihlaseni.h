#pragma once

#include <QString>

namespace vtx::fieldclient {

// The user logged in on the terminal.
struct TPrihlaseni {
    int KodUIS = 0;
    QString JmenoUIS;
    QString CeleJmeno;
    int TypUIS = 0;
    qint64 OsCis = 0;
    QString AliasName2;
};

} // namespace vtx::fieldclient
