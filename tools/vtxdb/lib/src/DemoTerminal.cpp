#include "vtx/vtxdbcore/DemoTerminal.h"

#include "vtx/platform/RegistryKey.h"

namespace vtx::vtxdb {

namespace {
// The settings page's own names of the values, "<control>_<property>".
const QString kDays = QStringLiteral("AutoSynchDny_Tag");
const QString kLast = QStringLiteral("LastTotalSynch_Caption");
} // namespace

bool setUpDemoTerminal(const QString& optionsKey) {
    RegistryKey options(optionsKey);
    if (options.contains(kDays))
        return false;
    options.writeString(kDays, QString::number(kDemoTotalSynchDays));
    options.writeString(kLast, QString());
    options.flush();
    return true;
}

} // namespace vtx::vtxdb
