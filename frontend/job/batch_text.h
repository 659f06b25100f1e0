// The batch text: the "set" lines that describe a job, followed by the
// lines of the template "bat-base.src". The variable names are the whole
// interface between the window and the template.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace wgmq {

struct BatchJob {
  std::array<QString, 7> rows;  // the dump names of rows 1 to 7, "" when unused
  QString dataFolder;
  QString glossmillExe;
  bool kanaflipEnable = false;
  QString kanaflipExe;
  QString linkweldExe;
  QString meCabFolder;  // "" when MeCab was not found
  QString lastOutput;
};

// A value in double quotes, every double quote inside doubled.
QString QuoteBatchValue(const QString& value);

// The "set" lines, with "@echo off" first when `echoOff`. False, with
// `error` naming the value, when a value holds a line break: written into
// the batch it would become a line of its own, run by the shell.
bool BatchSetLines(const BatchJob& job, bool echoOff, QStringList* lines, QString* error);

// The lines of a template file's bytes (CP932; CR LF, LF or CR line ends; a
// final line end adds no empty line). False when it is not CP932.
bool TemplateLines(const QByteArray& bytes, QStringList* lines);

}  // namespace wgmq
