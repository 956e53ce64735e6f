#pragma once

#include "vtx/fieldclient/BarcodeReader.h"

namespace vtx::fieldclient {

// Runs a console reader program (zbarcam) in `workingFolder` and waits, with the wait cursor, for the first
// thing it prints on standard output: at most 255 bytes, returned as codeFromReaderOutput gives it. What it
// prints on standard error goes to this program's standard error. The program is then asked to end (its
// preview window goes with it) and killed when it does not. Empty when it cannot start or ends without
// printing.
QString SpustitKonzolovyProgram(const ProgramCall& call, const QString& workingFolder);

} // namespace vtx::fieldclient
