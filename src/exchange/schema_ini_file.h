#pragma once
// The schema.ini beside text sources is shared: with the user, with other programs and with
// other runs of this one working in the same folder at the same time. One file's section is put
// in it under a lock on its folder, as a change to someone else's file: every other section, the
// encoding, the byte order mark and the line ends stay; the file keeps its permissions and,
// where allowed, its owner; a schema.ini that is a link stays a link and the file it points to
// is the one changed. A file whose section already says the same is not written at all.

#include <string>

#include "formats/status.h"
#include "formats/text/ini_file.h"

namespace tabulon::exchange {

// Not ok when the section could not be put there (the folder or the file may not be written,
// the file does not read as a schema.ini, the folder stayed locked); the file is then as it was.
Status put_schema_ini_section(const std::string& folder, const IniSection& section);

}  // namespace tabulon::exchange
