#include "editor/new_phase_dialog.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "editor/editor.h"

namespace brawlix {

namespace {

// A label at (x, y) that ends a few pixels before its field; should its text not fit, it
// starts further left rather than run under the field.
QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y, QWidget* field) {
  constexpr int kGap = 4;
  auto* label = new QLabel(text, parent);
  label->adjustSize();
  const int right = field->x() - kGap;
  const int width = std::max(label->width(), right - x);
  label->setGeometry(right - width, y, width, label->height());
  label->setBuddy(field);
  return label;
}

}  // namespace

TForm2::TForm2(const TPhaseLib& lib, QWidget* parent) : QDialog(parent), lib_(lib) {
  setObjectName("Form2");
  setWindowTitle("New phase options");
  // The dialog's places are made for this size of text; a larger default font would put the
  // labels over the fields.
  setFont(QFont("Liberation Sans", 8));
  setFixedSize(243, 162);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  move(262, 297);

  Name = new QLineEdit(this);
  Name->setGeometry(112, 12, 121, 21);
  // A phase name holds 24 characters; a longer one would be stored cut and then not be found
  // under the text shown.
  Name->setMaxLength(static_cast<int>(kMaxPhaseName));
  NameLabel = MakeLabel(this, "Phase name", 48, 16, Name);

  NumPos = new QSpinBox(this);
  NumPos->setGeometry(112, 40, 53, 22);
  NumPos->setRange(kMinPositions, kMaxPositions);
  NumPos->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  NumPosLabel = MakeLabel(this, "Number of position", 16, 44, NumPos);

  PosTime = new QSpinBox(this);
  PosTime->setGeometry(112, 68, 53, 22);
  PosTime->setRange(kMinTime, kMaxTime);
  PosTime->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  PosTimeLabel = MakeLabel(this, "Time delay (ms)", 32, 72, PosTime);

  Button1 = new QPushButton("Ok", this);
  Button1->setGeometry(24, 120, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  Button2 = new QPushButton("Cancel", this);
  Button2->setGeometry(112, 120, 75, 25);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  setTabOrder(NumPos, PosTime);
  setTabOrder(PosTime, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Name);
  Preset();
}

void TForm2::Preset() {
  Name->setText("Unknown");
  NumPos->setValue(10);
  PosTime->setValue(200);
  NumPos->setFocus();
}

void TForm2::done(int result) {
  if (result == QDialog::Accepted) {
    // Typed text not yet taken by a spin box (the field not left) counts as well.
    NumPos->interpretText();
    PosTime->interpretText();
    const std::string problem =
        NewPhaseProblem(lib_, Name->text().toStdString(), NumPos->value(), PosTime->value());
    if (!problem.empty()) {
      QMessageBox::information(this, "Brawlix", QString::fromStdString(problem));
      Name->setFocus();
      return;
    }
  }
  QDialog::done(result);
}

}  // namespace brawlix
