// Case-insensitive path resolution, DOS-style patterns, listings, copies,
// deletions and folders.
#include "platform/files/files.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace files {
namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The entry exists (a dangling link counts: it is still a name in the folder).
bool EntryExists(const QString& path) {
  struct stat st;
  return ::lstat(Native(path).constData(), &st) == 0;
}

// stat() following links; false when the path does not lead anywhere.
bool StatPath(const QString& path, struct stat* st) { return ::stat(Native(path).constData(), st) == 0; }

// Every name in a folder but "." and "..", unsorted.
bool ReadEntries(const QString& folder, QStringList* names, QString* error) {
  // An empty folder means the current directory. ResolvePath passes one for the first component of
  // a relative path, and ListMatching for a pattern without a slash.
  const QString where = folder.isEmpty() ? QStringLiteral(".") : folder;
  DIR* dir = ::opendir(Native(where).constData());
  if (!dir) {
    SetError(error, where + ": " + ErrnoText(errno));
    return false;
  }
  // readdir returns null both at the end of the folder and on a failure, and only errno tells them
  // apart, so it has to be zero beforehand.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names->append(QFile::decodeName(entry->d_name));
  }
  // Kept before closedir, which may set errno itself.
  const int err = errno;
  ::closedir(dir);
  if (err != 0) {
    SetError(error, where + ": " + ErrnoText(err));
    return false;
  }
  return true;
}

// The first entry of folder whose name equals name without regard to case.
QString FindCaseVariant(const QString& folder, const QString& name) {
  QStringList entries;
  // A folder that cannot be read gives a null string, the same answer as no match, and ResolvePath
  // then keeps the name as given.
  if (!ReadEntries(folder, &entries, nullptr)) return {};
  QString best;
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
    // readdir has no fixed order, so the smallest name by CompareNames wins and the answer stays
    // the same from run to run. With both "Readme" and "README" present, "readme" finds "README",
    // as upper case sorts first.
    if (best.isNull() || CompareNames(entry, best) < 0) best = entry;
  }
  return best;
}

// Folder part of a resolved path, with its trailing "/", for joining names.
QString WithSlash(const QString& folder) {
  // An empty folder stays empty: adding "/" would turn a name relative to the current directory
  // into one under the root.
  if (folder.isEmpty() || folder.endsWith('/')) return folder;
  return folder + '/';
}

// The pattern must cover the whole name, and case counts here, so MatchesPattern folds both sides
// first. For "abcbc" and "a*bc", the star first takes nothing and "bc" matches at index 1, but the
// name goes on. The star then takes "b", then "bc", after which "bc" matches at index 3 and both
// strings end together.
bool WildcardMatch(QStringView name, QStringView pattern) {
  // Iterative match with one backtrack point for the last "*".
  qsizetype n = 0, p = 0;
  qsizetype starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && pattern[p] == name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      // A mismatch after a star: let that star take one more character and try the rest of the
      // pattern again from there. Earlier stars need no second try, since the last one can take up
      // whatever they would have.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool KindMatches(const QString& path, EntryKind kind) {
  struct stat st;
  // Links are followed, so a link to a file counts as a file, while a dangling link matches no
  // kind.
  if (!StatPath(path, &st)) return false;
  switch (kind) {
    case EntryKind::Files:
      return S_ISREG(st.st_mode);
    case EntryKind::Folders:
      return S_ISDIR(st.st_mode);
    case EntryKind::All:
      return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
  }
  return false;
}

}  // namespace

int CompareNames(const QString& a, const QString& b) {
  const int folded = QString::compare(a, b, Qt::CaseInsensitive);
  if (folded != 0) return folded;
  // Names that differ only in case still get a fixed order, so 0 means identical strings and
  // sorted listings come out the same each time.
  return QString::compare(a, b, Qt::CaseSensitive);
}

// Works from left to right, each component being looked up in the folder already resolved before
// it. With "/data/Report.txt" on disk, "/Data/REPORT.txt" splits into "", "Data" and "REPORT.txt"
// and becomes "/data/Report.txt". Empty components are kept, so leading, doubled and trailing
// slashes survive.
QString ResolvePath(const QString& path) {
  if (path.isEmpty()) return path;
  const QStringList parts = path.split('/');
  QString result;
  bool missing = false;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    const QString& part = parts[i];
    // Below a missing component there is nothing to look up, so the rest keeps the caller's
    // spelling, which is what a new file or folder will be named.
    if (missing || part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
      result += part;
      continue;
    }
    // result is empty (a relative path's first component) or ends with "/".
    if (EntryExists(result + part)) {
      // The exact spelling wins over any case variant and spares reading the folder.
      result += part;
      continue;
    }
    const QString variant = FindCaseVariant(result, part);
    if (variant.isNull()) {
      missing = true;
      result += part;
    } else {
      result += variant;
    }
  }
  return result;
}

bool FileExists(const QString& path, bool* tested) {
  if (tested) *tested = true;
  if (path.isEmpty()) return false;
  struct stat st;
  if (StatPath(ResolvePath(path), &st)) return S_ISREG(st.st_mode);
  // Only ENOENT settles that the file is absent. After another error, such as EACCES on a folder
  // in the path, *tested is false, so the caller can tell "not there" from "could not look".
  if (tested) *tested = errno == ENOENT;
  return false;
}

bool FolderExists(const QString& path) {
  struct stat st;
  return !path.isEmpty() && StatPath(ResolvePath(path), &st) && S_ISDIR(st.st_mode);
}

bool Exists(const QString& path) {
  struct stat st;
  return !path.isEmpty() && StatPath(ResolvePath(path), &st) && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

EntryType EntryTypeAt(const QString& path) {
  if (path.isEmpty()) return EntryType::Missing;
  // Trailing slashes are cut next because lstat follows a link named as "link/" and would report
  // the folder behind it; a lone "/" is kept.
  QString resolved = ResolvePath(path);
  while (resolved.size() > 1 && resolved.endsWith(QLatin1Char('/'))) resolved.chop(1);
  struct stat st;
  if (::lstat(QFile::encodeName(resolved).constData(), &st) != 0) return EntryType::Missing;
  if (S_ISLNK(st.st_mode)) return EntryType::Link;
  if (S_ISDIR(st.st_mode)) return EntryType::Folder;
  if (S_ISREG(st.st_mode)) return EntryType::File;
  return EntryType::Other;
}

bool MatchesPattern(const QString& name, const QString& pattern) {
  if (pattern.isEmpty()) return false;
  const QString n = name.toCaseFolded();
  const QString p = pattern.toCaseFolded();
  if (WildcardMatch(n, p)) return true;
  // "name.*" also stands for "name" without an extension.
  if (p.endsWith(QLatin1String(".*"))) return WildcardMatch(n, QStringView(p).chopped(2));
  return false;
}

QStringList ListFolder(const QString& folder, const QString& pattern, EntryKind kind, bool* ok, QString* error) {
  const QString resolved = ResolvePath(folder);
  QStringList entries;
  const bool read = ReadEntries(resolved, &entries, error);
  if (ok) *ok = read;
  QStringList names;
  if (!read) return names;
  const QString base = WithSlash(resolved);
  for (const QString& entry : entries) {
    // The name is tested first, so only matching entries cost a stat call.
    if (MatchesPattern(entry, pattern) && KindMatches(base + entry, kind)) names.append(entry);
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return CompareNames(a, b) < 0; });
  return names;
}

QStringList ListMatching(const QString& pathPattern, EntryKind kind, bool* ok, QString* error) {
  const qsizetype slash = pathPattern.lastIndexOf('/');
  const QString folder = slash < 0 ? QString() : pathPattern.left(slash + 1);
  return ListFolder(folder, pathPattern.mid(slash + 1), kind, ok, error);
}

bool CopyFile(const QString& from, const QString& to, bool overwrite, QString* error) {
  const QString source = ResolvePath(from);
  const QString target = ResolvePath(to);
  struct stat sourceStat;
  if (!StatPath(source, &sourceStat) || !S_ISREG(sourceStat.st_mode)) {
    SetError(error, source + ": no such file");
    return false;
  }
  struct stat targetStat;
  const bool targetExists = StatPath(target, &targetStat);
  if (targetExists) {
    if (S_ISDIR(targetStat.st_mode)) {
      SetError(error, target + ": is a folder");
      return false;
    }
    if (!overwrite) {
      SetError(error, target + ": the file exists");
      return false;
    }
    // Both names lead to the same file, through a link or a hard link, so there is nothing to
    // copy.
    if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino) return true;
  }

  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    SetError(error, source + ": " + in.errorString());
    return false;
  }
  // Written beside the target and renamed over it, so a link planted at the
  // target's name is replaced, never written through.
  ReplacingFile out(target);
  // The first step that fails ends the chain, and the destructor of out then removes the temporary
  // file. The target's name is untouched until Commit renames over it.
  return out.Open(error) && out.WriteFrom(in, error) && out.Commit(error);
}

bool DeleteFile(const QString& path, QString* error) {
  const QString resolved = ResolvePath(path);
  struct stat st;
  // lstat, so that a link is judged and deleted as itself, even one that dangles or leads to a
  // folder.
  if (::lstat(Native(resolved).constData(), &st) != 0) {
    SetError(error, resolved + ": " + ErrnoText(errno));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    SetError(error, resolved + ": is a folder");
    return false;
  }
  if (::unlink(Native(resolved).constData()) != 0) {
    SetError(error, resolved + ": " + ErrnoText(errno));
    return false;
  }
  return true;
}

bool DeleteMatching(const QString& folder, const QString& pattern, int* deleted, QString* error) {
  if (deleted) *deleted = 0;
  bool ok = false;
  const QString resolved = ResolvePath(folder);
  const QStringList names = ListFolder(resolved, pattern, EntryKind::Files, &ok, error);
  if (!ok) return false;
  bool all = true;
  const QString base = WithSlash(resolved);
  for (const QString& name : names) {
    QString failure;
    if (DeleteFile(base + name, &failure)) {
      if (deleted) ++*deleted;
    } else {
      // One failure does not stop the rest. The first one's text is reported, and *deleted still
      // counts the files that went.
      if (all) SetError(error, failure);
      all = false;
    }
  }
  return all;
}

bool MakeFolder(const QString& path, bool parents, QString* error) {
  const QString resolved = ResolvePath(path);
  if (resolved.isEmpty()) {
    SetError(error, "no folder given");
    return false;
  }
  if (FolderExists(resolved)) return true;
  if (parents) {
    // Create each missing folder from the top down; the existing ones are
    // already resolved, so only the missing tail is made, as given.
    const QStringList parts = resolved.split('/');
    QString current;
    // For "/a/b/c", current grows through "/a" and "/a/b" to "/a/b/c", and mkdir runs only where
    // stat finds nothing.
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0) current += '/';
      current += parts[i];
      if (parts[i].isEmpty() || parts[i] == QLatin1String(".") || parts[i] == QLatin1String("..")) continue;
      struct stat st;
      if (StatPath(current, &st)) continue;
      // EEXIST is no failure here, as another process may have made the folder since the stat; the
      // check at the end decides whether it really is one.
      if (::mkdir(Native(current).constData(), 0777) != 0 && errno != EEXIST) {
        SetError(error, current + ": " + ErrnoText(errno));
        return false;
      }
    }
  } else if (::mkdir(Native(resolved).constData(), 0777) != 0) {
    SetError(error, resolved + ": " + ErrnoText(errno));
    return false;
  }
  // With parents set, a plain file at the last component passes the loop unnoticed and is caught
  // here.
  if (!FolderExists(resolved)) {
    SetError(error, resolved + ": exists and is not a folder");
    return false;
  }
  return true;
}

bool RemoveFolder(const QString& path, QString* error) {
  const QString resolved = ResolvePath(path);
  struct stat st;
  if (::lstat(Native(resolved).constData(), &st) != 0) {
    SetError(error, resolved + ": " + ErrnoText(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetError(error, resolved + ": is not a folder");
    return false;
  }
  // rmdir takes only an empty folder, so contents are never deleted along with it; a folder still
  // in use by files ends in the error below.
  if (::rmdir(Native(resolved).constData()) != 0) {
    SetError(error, resolved + ": " + ErrnoText(errno));
    return false;
  }
  return true;
}

}  // namespace files
