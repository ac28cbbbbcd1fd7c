#pragma once
// The stored settings of one placed control: values kept by the control's host
// under string keys, in the order in which the control wrote them.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace controls {

class PropertyBag {
 public:
  // Stores a value under a key; a key written again keeps its first place.
  void WriteProperty(const QString& key, const QVariant& value);
  // The value under a key, or defaultValue when the key is missing.
  QVariant ReadProperty(const QString& key, const QVariant& defaultValue = QVariant()) const;
  bool Contains(const QString& key) const;
  void Remove(const QString& key);
  // The keys in the order in which they were first written.
  QStringList Keys() const;

 private:
  QList<std::pair<QString, QVariant>> entries_;
};

}  // namespace controls
