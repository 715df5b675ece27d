// The pads in the Options dialog: per player, which pad it is on ("none" without one), a button
// that swaps the two pads, and a pad button for every action, captured from the pad as keys are
// captured from the keyboard. The pad buttons are kept in gamepads.ini beside options.dat and
// take effect on Apply, as the keys do.
#pragma once

#include <QGroupBox>
#include <QObject>
#include <QTableWidget>
#include <string>

#include "gamepad/pad_control.h"
#include "gamepad/pad_settings.h"

class QLabel;
class QPushButton;

namespace brawlix {

class SdlGamepads;
class TForm1;
class TForm3;
class TGame;

inline constexpr char kPressAButton[] = "Press a button";
inline constexpr char kNoPad[] = "none";

// One player's group in its tab of the dialog.
class TGamepadPanel : public QGroupBox {
  Q_OBJECT
 public:
  TGamepadPanel(int player, QWidget* parent);

  // The table's cell of an action's pad button.
  QString ButtonCell(int action) const;
  void SetButtonCell(int action, const QString& text);
  void SetPadName(const std::string& name);

  const int Player;
  // Set while one of its actions waits for a pad button.
  bool Waiting = false;
  QLabel* PadName;
  QPushButton* SwapButton;
  QTableWidget* Buttons;

 signals:
  // Double click or Enter on an action's row.
  void CaptureAsked(int action);
  // Delete or Backspace on an action's row.
  void ClearAsked(int action);
  // Esc while an action waits for a pad button.
  void EscPressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Both panels, the bindings file and the pads they show, hooked into the options dialog.
class TGamepadOptions : public QObject {
  Q_OBJECT
 public:
  // Reads the bindings file (`path`; defaults when it is missing or damaged) and puts it in
  // force. `pads` must outlive this object.
  TGamepadOptions(TForm3& form3, TGame& game, TPadPlayers& pads, std::string path);
  ~TGamepadOptions() override;

  TGamepadPanel* Panel(int player) const { return player == 1 ? panel1_ : panel2_; }
  // The bindings as the panels show them; in force from the next Apply.
  const PadBindingSet& Shown() const { return shown_; }
  // The action waiting for a pad button, as (player, action); player 0 when none waits.
  std::pair<int, int> Waiting() const { return {capturePlayer_, captureAction_}; }
  const std::string& Path() const { return path_; }

  void StartCapture(int player, int action);
  void CancelCapture();
  // What Apply and Cancel do to the pad buttons.
  void Apply();
  void Cancel();
  void SwapPads();

 signals:
  // The pads or their buttons in force changed: the strip below the arena has to say so.
  void PadsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Captured(PadInput input);
  void ShowPanels();

  TForm3& form3_;
  TGame& game_;
  TPadPlayers& pads_;
  std::string path_;
  TGamepadPanel* panel1_;
  TGamepadPanel* panel2_;
  PadBindingSet shown_;
  int capturePlayer_ = 0;
  int captureAction_ = 0;
};

}  // namespace brawlix
