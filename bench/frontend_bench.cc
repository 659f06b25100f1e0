// Times the front end around a job, on the offscreen platform:
//   - a file created in the data folder until its name is in the rows'
//     lists (the folder watcher and the refresh), over many files;
//   - a click on "実行" until the batch is started, with the delay at 0 and
//     no header copy, i.e. the window's own work: the checks, the batch
//     text, "go.bat", the start of the runner.
//
//   wgmq_bench WGMQ-EXE [ROUNDS]
//
// WGMQ-EXE is the built wgmq: its template and runner lie beside it. The
// batches run a converter that only exits, so that they cost nothing.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "frontend/shell/main_window.h"
#include "frontend/shell/version.h"

namespace {

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-34s n=%zu  median %.1f ms  p90 %.1f ms  max %.1f ms\n", what, ms.size(),
              ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("WGMQ_BATCH_TERMINAL", "none");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: wgmq_bench WGMQ-EXE [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
  QTemporaryDir programFolder;
  QTemporaryDir dataFolder;
  const QString converter = programFolder.path() + "/glossmill";
  Write(converter, "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(converter, QFile::permissions(converter) | QFile::ExeOwner);
  for (const char* name : {"00.txt", "04.txt", "05.txt", "90.txt", "91.txt"}) {
    Write(dataFolder.path() + '/' + name, "[ID=00:x] y\r\n");
  }

  wgmq::StartInfo start;
  start.exeDir = programFolder.path();
  start.exePath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  start.version = wgmq::ReadVersionInfo();
  wgmq::TForm1 form(start);
  form.show();
  form.OpenProfileFolder(dataFolder.path());
  QComboBox* lastRow = form.controls().cbbTxt[6];

  std::vector<double> appear;
  for (int i = 0; i < rounds; ++i) {
    const QString name = QStringLiteral("%1.txt").arg(10 + i % 80);
    QFile::remove(dataFolder.path() + '/' + name);
    QTest::qWait(150);  // the removal's refresh is not timed
    QElapsedTimer timer;
    timer.start();
    Write(dataFolder.path() + '/' + name, "[ID=00:x] y\r\n");
    while (lastRow->findText(name) < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    appear.push_back(timer.nsecsElapsed() / 1e6);
  }
  Report("file created -> name in the rows", appear);

  form.controls().edExecDelay->setText("0");
  std::vector<double> click;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    form.controls().btnExec->click();
    click.push_back(timer.nsecsElapsed() / 1e6);
    QTest::qWait(50);
  }
  Report("click -> batch started (delay 0)", click);
  form.close();
  return 0;
}
