#include "platform/dao/shared_texts.h"

#include <utility>

namespace dao {

int SharedTexts::KeepBytes(QByteArrayView bytes) {
  const int position = Keep(QString::fromUtf8(bytes));
  keys_.back() = bytes.toByteArray();
  positions_.insert(QByteArrayView(keys_.back()), position);
  return position;
}

// A value that was no text is kept without bytes: it is never looked up.
int SharedTexts::Keep(QString text) {
  texts_.push_back(std::move(text));
  keys_.emplace_back();
  return static_cast<int>(texts_.size()) - 1;
}

}  // namespace dao
