#pragma once
// Another PC that holds the building database in a write transaction (a
// dao_holder child process), so the program's own writes meet a lock. The
// program waits only briefly for it while the holder lives.
#include <QProcess>
#include <QString>

#include "platform/dao/dao.h"

namespace testsupport {

class LockingPc {
 public:
  explicit LockingPc(const QString& path) {
    proc_.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + QStringLiteral("/dao_holder"), {path, QStringLiteral("shared")});
    ok_ = proc_.waitForStarted(30000) && ReadLine() == QLatin1String("open");
    ok_ = ok_ && Send("begin") == QLatin1String("ok") &&
          Send("insert\tAuditors\tAuditorID\tOTHERPC\tName\tOTHER PC") == QLatin1String("ok");
    previousTimeout_ = dao::BusyTimeout();
    dao::SetBusyTimeout(100);
  }
  ~LockingPc() {
    dao::SetBusyTimeout(previousTimeout_);
    proc_.write("rollback\nquit\n");
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(30000)) proc_.kill();
  }
  LockingPc(const LockingPc&) = delete;
  LockingPc& operator=(const LockingPc&) = delete;
  bool ok() const { return ok_; }

 private:
  QString Send(const char* line) {
    proc_.write(QByteArray(line) + "\n");
    return ReadLine();
  }
  QString ReadLine() {
    while (!proc_.canReadLine()) {
      if (!proc_.waitForReadyRead(30000)) return QStringLiteral("no answer");
    }
    return QString::fromUtf8(proc_.readLine()).trimmed();
  }
  QProcess proc_;
  bool ok_ = false;
  int previousTimeout_ = 0;
};

}  // namespace testsupport
