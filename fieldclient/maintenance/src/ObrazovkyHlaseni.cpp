#include "vtx/fieldclient/ObrazovkyHlaseni.h"

#include "vtx/fieldclient/TabNoveHlas.h"
#include "vtx/fieldclient/TabUlozeneHlas.h"
#include "vtx/fieldclient/TfrmMain.h"

#include <QPushButton>

namespace vtx::fieldclient {

ObrazovkyHlaseni::ObrazovkyHlaseni(TfrmMain& form, TDM& dm) : QObject(&form) {
    noveHlaseni_ = new TabNoveHlas(form, dm, fotky_, form.PageControl1);
    form.PageControl1->replaceSheet(noveHlaseni_->objectName(), noveHlaseni_);
    ulozeneHlaseni_ = new TabUlozeneHlas(form, dm, form.PageControl1);
    form.PageControl1->replaceSheet(ulozeneHlaseni_->objectName(), ulozeneHlaseni_);

    const struct {
        const char* button;
        std::function<void()> open;
    } screens[] = {
        {"btnNoveHlas", [this] { noveHlaseni_->btnNoveHlasClick(); }},
        {"btnUlozeneHlas", [this] { ulozeneHlaseni_->btnUlozeneHlasClick(); }},
    };
    for (const auto& [button, open] : screens) {
        form.Panel->setScreenAvailable(QLatin1String(button), true);
        connect(form.Panel->button(QLatin1String(button)), &QPushButton::clicked, this, open);
    }
    form.registerScreen(noveHlaseni_->objectName(), [this] { noveHlaseni_->OtevritZapisHlaseni(true); });
    form.registerScreen(ulozeneHlaseni_->objectName(), [this] { ulozeneHlaseni_->btnUlozeneHlasClick(); });
}

} // namespace vtx::fieldclient
