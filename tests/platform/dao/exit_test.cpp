// A database still held by a global when the program ends through exit() (as
// it does when its display goes away) is closed by its destructor after the
// statics made later than it are gone; the layer's engine must outlive it.
// The child is the layer built with AddressSanitizer.
#include <QProcess>
#include <QProcessEnvironment>

#include "dao_fixture.h"

namespace dao_test {
namespace {

TEST_F(DaoTest, ADatabaseHeldByAGlobalIsClosedCleanlyAtExit) {
  MakeRooms()->Close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  child.setProcessEnvironment(env);
  child.start(QStringLiteral(ZNT_TEST_HELPER_DIR "/exit_with_open_database_asan"), {Path("ZNT_TEST.MDB"), "Rooms"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QByteArray out = child.readAllStandardOutput();
  const QByteArray err = child.readAllStandardError();
  EXPECT_EQ(out.trimmed(), "open");
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << err.toStdString();
  EXPECT_FALSE(err.contains("AddressSanitizer")) << err.toStdString();
  // The destructor let the file go: it opens exclusively.
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("ZNT_TEST.MDB"), true)->Close(); }), 0);
}

}  // namespace
}  // namespace dao_test
