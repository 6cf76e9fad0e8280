#pragma once

#include <QByteArray>
#include <QString>

// Another program changing a file, as a sync tool or an editor does, run as a real second
// process (the shell): the program under test sees only what the file system shows it.
enum class OtherWrite {
    Rename,   // a temporary file beside it, renamed over it (a sync tool)
    InPlace,  // truncated and written again, the same inode (an editor)
    Truncate, // cut to nothing
    Delete,   // removed
};
const char* otherWriteName(OtherWrite write);
// Returns false when the shell failed; `bytes` is ignored for Truncate and Delete.
bool writeAsOtherProgram(OtherWrite write, const QString& path, const QByteArray& bytes = {});
