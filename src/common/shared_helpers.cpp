/*
 * Holds free functions for typed keys, tooltips and dates. Their one piece of shared state is the
 * optional date pattern override, which GetShortDateFormat prefers to the system locale until it
 * is reset.
 */
#include "common/shared_helpers.h"

#include <QLocale>
#include <QWidget>

#include "kit/back_colour.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace common {

namespace {

// No value means the locale's pattern is used; a stored empty string still counts as an override.
std::optional<QString> g_shortDateOverride;

}  // namespace

QString NormalizeKey(const QString& text) { return runtime::TrimBlanks(text.toUpper()); }

std::int16_t FilterCodeKey(std::int16_t& key) {
  // Codes of 0 and below have no character to upper-case and are refused by the test further down.
  if (key > 0) {
    const QString upper = QString(QChar(static_cast<char16_t>(key))).toUpper();
    // A character whose upper case is longer, such as "ß" giving "SS", keeps its code and is then
    // refused.
    if (upper.size() == 1) key = static_cast<std::int16_t>(upper.at(0).unicode());
  }
  const bool keep = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == '-' || key == 13 || key == 8;
  return keep ? program::FlagOn : program::FlagOff;
}

void ClearToolTips(QWidget* window) {
  if (window == nullptr) return;
  for (QWidget* control : kit::ControlsOf(window)) {
    control->setToolTip(QString());
    ui::DoEvents();
  }
}

QString GetShortDateFormat() {
  if (g_shortDateOverride) return *g_shortDateOverride;
  return QLocale::system().dateFormat(QLocale::ShortFormat);
}

void SetShortDateFormatOverride(const std::optional<QString>& pattern) { g_shortDateOverride = pattern; }

QString ConvertDateToDbFormat(const QString& date, const QString& source) {
  // The pattern no longer decides how the text is read (the input is always
  // month-first), but it is still taken, and pending events run, as before.
  const QString pattern = GetShortDateFormat().toUpper();
  Q_UNUSED(pattern);
  ui::DoEvents();

  const bool fromPc = source == QLatin1String("PC");
  // "03-15-2004" from "PC" and "03-15-04" from a handheld both give "04" here, and so
  // "2004-03-15".
  const QString yearDigits = date.mid(fromPc ? 8 : 6, 2);
  const QString month = date.mid(0, 2);
  const QString day = date.mid(3, 2);

  QString result;
  if (yearDigits == QLatin1String("99")) {
    if (!fromPc) {
      ui::SetMousePointer(ui::Pointer::Default);
      const ui::Answer answer = ui::MsgBox(
          QStringLiteral("The is a problem in the Date Format configuration on this system, or audits have been "
                         "stored on the palm with the year 1999.  Would you like to continue anyway, saving the "
                         "year as 1999?"),
          ui::Buttons::YesNo, ui::Icon::Exclamation, QStringLiteral("DATE FORMAT ERROR"), ui::Answer::No);
      // Any answer but Yes ends the program, not just No.
      if (answer != ui::Answer::Yes) ui::EndProgram(0);
    }
    result = QStringLiteral("1999-") + month + QLatin1Char('-') + day;
  } else {
    result = runtime::FormatNumber(runtime::LeadingNumber(yearDigits), QStringLiteral("2000")) + QLatin1Char('-') +
             month + QLatin1Char('-') + day;
  }
  ui::DoEvents();
  return result;
}

void ResetSharedHelpersState() { g_shortDateOverride.reset(); }

}  // namespace common
