// The dump file list of the data folder: the rows' candidates, the first
// words that identify a dump, and the recognition of a folder of dumps.
#pragma once

#include <QString>
#include <QStringList>

namespace wgmq {

// The beginning of a file's first line, decoded from CP932: up to and
// including its first blank, or up to the line end, and never more than
// kFirstLineLimit bytes: enough for FirstWord and for the "[id" test, and
// a large file without line breaks costs no more than that. "?" when no
// such file exists. False with `error` set when the file exists but cannot
// be read.
inline constexpr int kFirstLineLimit = 4096;
bool ReadFirstLine(const QString& path, QString* line, QString* error);

// The text up to and including its first blank; "" when it has none.
QString FirstWord(const QString& text);

// The full paths of the entries of `folder` (files and folders, hidden ones
// too) whose names match the wildcard `pattern`, compared without regard
// to case as Windows does ("*.txt" takes "01.TXT"), in the order the file
// system lists them.
QStringList ListFiles(const QString& folder, const QString& pattern);

// The rows' candidates among `names` (bare file names), sorted without
// regard to case: with `twoDigitsOnly`, names whose base name (without the
// last extension) is two characters long and converts to an integer below
// 100; otherwise every name but the batch's temporary files ("$_...").
QStringList DumpCandidates(const QStringList& names, bool twoDigitsOnly);

// The integer conversion of the two-digit filter: optional leading blanks,
// an optional sign, then decimal digits, or "$" / "0x" and hexadecimal
// digits, and nothing else. False when the text is no such number.
bool ParseWholeNumber(const QString& text, int* value);

// Whether `folder` looks like a folder of dumps: it holds "01.txt" or
// "09.txt", or a "*.txt" whose first line begins "[id" in any case. False
// with `error` set when a file that had to be read could not be.
bool IsDumpFolder(const QString& folder, QString* error = nullptr);

}  // namespace wgmq
