/*
 * Finds the central store for a maintenance issue slip and returns its Cislo as text. A single
 * store on offer is returned without asking; otherwise the choice dialog opens with the
 * maintenance described in its memo.
 */
#include "vtx/fieldclient/VyberSkladVydejkyUdrzby.h"

#include "vtx/fieldclient/SkladovyZapis.h"
#include "vtx/fieldclient/StoreRights.h"
#include "vtx/fieldclient/TfrmVyberSklad.h"
#include "vtx/translations/MessageTable.h"

#include <QPlainTextEdit>
#include <QTabWidget>

namespace vtx::fieldclient {

std::optional<QString> VyberSkladVydejkyUdrzby(db::Database& local, db::Database& central,
                                               const TPrihlaseni& uzivatel, const UdrzbaVydejky& udrzba) {
    StoreList sklady(central, StoreSide::Central, uzivatel);
    sklady.stores().open();
    const QString cislo = QStringLiteral("Cislo");
    if (sklady.stores().recordCount() == 1)
        return sklady.stores().value(cislo).toString();
    // The dialog works on the dataset held by sklady, so sklady must outlive it, and the row left
    // current there is the one read at the end.
    TfrmVyberSklad volba({sklady.stores(), sklady.rights(), local, uzivatel, &central, nullptr});
    const QString profPC = QString::number(udrzba.ProfPC);
    volba.MemoVyberSklad->setPlainText(translations::IDS(QStringLiteral("TfrmMain"), 1214) +
                                       udrzba.EvidCisloStroje + QStringLiteral(" / ") + udrzba.DruhUdrzby +
                                       QStringLiteral(" / ") + profPC);
    // Narrows these rows to the same machine, maintenance kind and ProfPC; all three conditions
    // must hold together.
    volba.tblSklDokR.setFilter(QStringLiteral("[IDstroje]=") + textFiltru(udrzba.EvidCisloStroje) +
                               QStringLiteral(" AND [IDprof]=") + textFiltru(udrzba.DruhUdrzby) +
                               QStringLiteral(" AND [ProfPC]=") + textFiltru(profPC));
    volba.tblSklDokR.setFiltered(true);
    volba.PageControl1->setTabVisible(volba.PageControl1->indexOf(volba.TabSheet2), true);
    volba.PageControl1->setTabVisible(volba.PageControl1->indexOf(volba.TabSheet3), false);
    // A cancelled dialog gives nullopt, so the current row is not mistaken for a choice.
    if (volba.exec() != QDialog::Accepted)
        return std::nullopt;
    return sklady.stores().value(cislo).toString();
}

} // namespace vtx::fieldclient
