#pragma once
// A temporary folder tree for file tests: make files and folders by relative
// path, read them back, and list what a folder holds on disk.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FileTree {
 public:
  FileTree() { EXPECT_TRUE(dir_.isValid()); }

  // The root, with a trailing "/".
  QString root() const { return dir_.path() + '/'; }
  QString path(const QString& relative) const { return root() + relative; }

  void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))) << relative.toStdString(); }

  void makeFile(const QString& relative, const QByteArray& content = "x") const {
    const QFileInfo info(path(relative));
    ASSERT_TRUE(QDir().mkpath(info.absolutePath()));
    QFile file(info.absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
    file.write(content);
  }

  QByteArray read(const QString& relative) const {
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
  }

  bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }

  // The names in a folder exactly as they are on disk, sorted by code.
  QStringList entries(const QString& relative) const {
    QStringList names = QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort(Qt::CaseSensitive);
    return names;
  }

 private:
  QTemporaryDir dir_;
};
