#pragma once
// The files an installation holds beside the program: files the program reads from
// fixed paths and never makes itself, and which a user may then make his own. The
// installer's package carries them (each marked so that an installation never lays
// one over a file of its name the folder holds) and the demo folder has the same
// bytes, from the same writers:
//   "DefsGraph.bak"                 the general chart settings start-up restores from;
//   "NLINES/Conf/<name>"            the browse panel's three analysis templates;
//   "Wlist/Super/<name>"            the opening panel's six ready scans;
//   "MainScr1.kvt".."MainScr4.kvt"  the four split screens of the background menu.
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

// Their names below the data folder, with "/" separators.
std::vector<std::string> ProgramFileNames();

// Writes them into folder (ending with "/" or not), replacing files of those names.
Status WriteProgramFiles(const std::string& folder);

}  // namespace kvt
