#pragma once

#include <QString>

namespace vtx {

// Files and folders the programs create are their user's only (files 0600, folders 0700): the working copy
// holds the users' password hashes, and journals, settings and layouts are no other user's business either.

// Called first thing in main, so that whatever the process creates afterwards is the owner's only.
void restrictNewFilesToOwner();

// Gives a file or folder meant for other accounts and services (a photo in the shared document folder) the
// mode the site gives new ones: read and write (and search, for a folder) as the umask the process started
// with allows, not the owner-only one it works under. The group stays the one the folder gave it. False when
// the mode cannot be set.
bool shareWithSite(const QString& path);

// Creates the folder and the parents it lacks, each for the owner only; folders that exist keep their mode.
// False when the folder does not exist afterwards.
bool makePrivateFolder(const QString& folder);

} // namespace vtx
