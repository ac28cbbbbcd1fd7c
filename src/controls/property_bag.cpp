/*
 * Keeps a control's settings as a list of pairs searched from the front, which preserves the order
 * of first writing.
 */
#include "controls/property_bag.h"

namespace controls {

void PropertyBag::WriteProperty(const QString& key, const QVariant& value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      // Replacing in place keeps a key from appearing twice, so the first match is the only one.
      entry.second = value;
      return;
    }
  }
  entries_.append({key, value});
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const {
  for (const auto& entry : entries_) {
    // A stored invalid QVariant is returned as it is, not replaced by the default.
    if (entry.first == key) return entry.second;
  }
  return defaultValue;
}

bool PropertyBag::Contains(const QString& key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return true;
  }
  return false;
}

void PropertyBag::Remove(const QString& key) {
  entries_.removeIf([&key](const std::pair<QString, QVariant>& entry) { return entry.first == key; });
}

QStringList PropertyBag::Keys() const {
  QStringList keys;
  for (const auto& entry : entries_) keys.append(entry.first);
  return keys;
}

}  // namespace controls
