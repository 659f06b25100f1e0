// Reading "go.bat", the batch file the window writes into the data folder,
// the way cmd.exe would take it, so that the runner wgmq-batch can run it
// with /bin/sh.
//
// Contract: the file is CP932; a file that is not, or that holds a NUL
// (neither the environment nor a shell command line can carry one), is
// refused. Lines end in CR LF or LF alone; every CR is dropped wherever it
// stands, as cmd.exe drops them while reading a line. A first line
// "@echo off" (any ASCII case, blanks and tabs after it allowed, as cmd.exe
// reads it) turns the echo of commands off. Then every leading line
// "set NAME=VALUE" ("set" in any ASCII case, exactly one blank after it;
// NAME a shell name: ASCII letters, digits and '_', not starting with a
// digit, since only such a name reaches a sh script as a variable) is taken
// as a variable, NAME and VALUE verbatim: the value runs to the line end
// with its quotes and blanks, as cmd.exe keeps them. The first line that is
// not such a line ends the variables; it and every line after it, set lines
// included, are the script, joined with "\n".
#pragma once

#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

namespace wgmq {

struct BatchFile {
  bool echoOff = false;
  // In the order of the file; a name may come more than once, and the last
  // one counts, as it would in cmd.exe.
  std::vector<std::pair<QString, QString>> variables;
  QString script;
};

// False when the bytes cannot be a go.bat by the rules above; `*error` then
// says why and `*batch` is left as it was.
bool ParseBatchFile(QByteArrayView bytes, BatchFile* batch, QString* error);

}  // namespace wgmq
