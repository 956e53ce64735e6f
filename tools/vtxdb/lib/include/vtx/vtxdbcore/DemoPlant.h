#pragma once

#include "vtx/db/Database.h"

#include <QDate>
#include <QString>

namespace vtx::vtxdb {

// A small plant that both programs can start on: parameters, users, workers, machines and tools, maintenance
// kinds and plan lines, report and repair kinds, two stores with locations, materials and their stock, and an
// open stock-taking of the first store.
//
// The rows come from a data text, one section per table:
//   [Table] Field | Field | ...
//   value | value | ...
// An empty value leaves the field to its default. Lines starting with "#" are comments. Placeholders in
// values: {today}, {today+N}, {today-N} (dates), {documents} (the document folder) and {password:TEXT} (the
// stored form of the password TEXT). Stock levels are generated from the materials, stores and locations.
//
// An installation code other than the plant's own (100001) makes the plant that installation's: Param.AdrKod
// takes it, and where the installation's application server reads files from its interface folder, that
// folder (VtxAppServ.Cesta) gets files to read (seedDemoInterface).
struct DemoPlant {
    QString data;                  // the data text; builtInDemoData() unless a caller brings its own
    QDate today;                   // dates of plan lines and documents are placed around it
    QString documentFolder;        // Param.DocPath and the users' DocPath
    QString installationCode = {}; // empty: the data text's own
    QString interfaceFolder = {};  // VtxAppServ.Cesta of an installation with file interfaces
};

QString builtInDemoData();

// Inserts the plant into the caller's transaction. A line that does not parse or names an unknown table or
// field raises an Error naming the line.
void seedDemoPlant(db::Database& db, const DemoPlant& plant);

} // namespace vtx::vtxdb
