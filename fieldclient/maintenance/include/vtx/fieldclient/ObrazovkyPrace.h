#pragma once

#include "vtx/fieldclient/FotoSloty.h"

#include <QObject>

namespace vtx::fieldclient {

class SeznamPrace;
class TabNoveHlas;
class TabZapisPrace;
class TDM;
class TfrmMain;

// The work-record screens on the main form: the entry and the lists of finished and interrupted work, the
// menu group "Práce" that opens them, and their reopening after a lost local link. Owned by the form.
class ObrazovkyPrace : public QObject {
    Q_OBJECT
public:
    // fotky: the photo slots the report entry shares; noveHlaseni: the report entry that btnHlasZprace opens.
    ObrazovkyPrace(TfrmMain& form, TDM& dm, FotoSloty& fotky, TabNoveHlas& noveHlaseni);

    TabZapisPrace* zapisPrace() const { return zapisPrace_; }
    SeznamPrace* hotovaPrace() const { return hotovaPrace_; }
    SeznamPrace* prerusenaPrace() const { return prerusenaPrace_; }

private:
    TabZapisPrace* zapisPrace_;
    SeznamPrace* hotovaPrace_;
    SeznamPrace* prerusenaPrace_;
};

} // namespace vtx::fieldclient
