/*
 * Turns command-line arguments into startup options and reads the session user from the registry
 * for the database connections.
 */
#include "vtx/fieldclient/StartupOptions.h"

#include "vtx/platform/RegistryKey.h"

namespace vtx::fieldclient {

StartupOptions StartupOptions::parse(const QStringList& arguments) {
    StartupOptions options;
    QStringList positional;
    for (const QString& a : arguments) {
        if (a == QLatin1String("--select-local-db"))
            options.selectLocalDatabase = true;
        else if (!a.startsWith(QLatin1String("--")))
            positional << a;
    }
    // value() past the end gives an empty string: "A --x B" yields parameter1 "A", parameter2 "B"
    // and an empty parameter3.
    options.parameter1 = positional.value(0);
    options.parameter2 = positional.value(1);
    options.parameter3 = positional.value(2);
    return options;
}

db::Credentials sessionCredentials(const QString& registryKey) {
    return {RegistryKey(registryKey).readString(QStringLiteral("SessionUser")).value_or(QString()), {}};
}

} // namespace vtx::fieldclient
