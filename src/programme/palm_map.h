#pragma once
// PalmMap: the preview of a scheme's score slots as the handheld shows them,
// ten buttons in two columns or five in one. It is handed the ten score texts
// and the number of buttons, shows them and writes nothing.
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QFrame;
class QLabel;

namespace programme {

inline constexpr const char* PalmMapWindowName = "PalmMap";

class PalmMap : public QDialog {
  Q_OBJECT

 public:
  // Client area in twips.
  static constexpr int ClientWidthTwips = 5055;
  static constexpr int ClientHeightTwips = 6660;

  // `texts`: the score texts of slots 0 to 9, as the editor shows them;
  // `buttons`: 10 for the ten-button layout, any other number for five.
  PalmMap(const std::array<QString, 10>& texts, std::int16_t buttons, QWidget* parent = nullptr);

  // Lays the texts out; a slot whose text is "-" has no button.
  void Form_Load();

  QWidget* Frame2 = nullptr;  // the picture of the handheld (Image1)
  QWidget* Image1 = nullptr;
  QFrame* Frame1 = nullptr;   // the handheld's screen
  QLabel* Label2 = nullptr;   // "Score"
  QFrame* Line1 = nullptr;
  std::array<QLabel*, 10> Label1{};  // ten-button texts
  std::array<QLabel*, 5> Label9{};   // five-button texts
  std::array<QFrame*, 10> Shape1{};  // button markers

 private:
  std::array<QString, 10> texts_;
  std::int16_t buttons_;
};

// Shows the preview modally; returns when it has been closed.
void ShowPalmMap(const std::array<QString, 10>& texts, std::int16_t buttons);

}  // namespace programme
