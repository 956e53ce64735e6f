#pragma once

#include <QString>

namespace vtx {

// Files and folders the programs create are their user's only (files 0600, folders 0700): the working copy
// holds the users' password hashes, and journals, settings and layouts are no other user's business either.

// Called first thing in main, so that whatever the process creates afterwards is the owner's only.
void restrictNewFilesToOwner();

// Creates the folder and the parents it lacks, each for the owner only; folders that exist keep their mode.
// False when the folder does not exist afterwards.
bool makePrivateFolder(const QString& folder);

} // namespace vtx
