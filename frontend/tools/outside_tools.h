// The programs around a conversion: MeCab (for the kanaflip step), EBDump
// (which makes the dumps) and the SII dictionary tool (which takes the
// word list). MeCab and EBDump are found on PATH; a program's install
// folder is the parent of the folder it lies in (/usr for /usr/bin/mecab).
// Without an outside EBDump the EBDump item runs our own bookdump
// (book_dump.h).
#pragma once

#include <QString>

namespace wgmq {

// The quoted path at the start of a Windows uninstall string: up to the
// next lone double quote, a doubled one standing for one ("\"C:\\A\\b.exe\"
// /S" gives C:\A\b.exe); "" when the text does not begin with a quote.
QString QuotedPathAtStart(const QString& text);

// The install folder of a program found at `programPath`; "" for "".
QString InstallFolderOf(const QString& programPath);

// The first of `names` found on PATH, as a full path; "" for none.
QString FindOnPath(const QStringList& names);

// Starts a program detached in the current folder, as the shell started
// it; whether it started is not checked.
void StartProgram(const QString& path);

}  // namespace wgmq
