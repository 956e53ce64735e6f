#pragma once

#include <QDate>
#include <QFrame>
#include <QTime>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace vtx::fieldclient {

class LookupCombo;
class TDM;
class TimeEntryPanel;

// The downtime of a work record (`PanelProstoj`): its kind, start and end. The box `cbMTBF` only shows
// whether the kind counts as a breakdown.
class PanelProstoje : public QFrame {
    Q_OBJECT
public:
    PanelProstoje(TDM& dm, TimeEntryPanel& casovyPanel, QWidget* parent = nullptr);

    void LMDButton23Click(); // "OK"
    // "Naplnit": the work's start and end become the downtime's, each only when given.
    void btnNaplnProstojClick(const QDate& start, const QTime& startCas, const QDate& konec,
                              const QTime& konecCas);
    void btnVymazProstojClick();
    void dbTypProstojePropertiesChange();
    // Opens the list of kinds when closed and shows the panel.
    void otevrit();

    // A date edit shows this date as empty.
    static QDate bezData();
    // The date of an edit, invalid when it shows none.
    static QDate datum(const QDateEdit* edit);
    // A date edit of the work screens, empty at first.
    static QDateEdit* datumovePole(const char* name, QWidget* parent);

    LookupCombo* dbTypProstoje;
    QDateEdit* dbStartProstoj;
    QTimeEdit* dbStartCasProstoj;
    QDateEdit* dbKonecProstoj;
    QTimeEdit* dbKonecCasProstoj;
    QPushButton* btnNaplnProstoj;
    QPushButton* btnVymazProstoj;
    QPushButton* LMDButton23;
    QCheckBox* cbMTBF;

private:
    TDM& dm_;
};

} // namespace vtx::fieldclient
