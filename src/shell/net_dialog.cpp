/*
 * Builds the "Network fight" dialog's widgets, lays them out and wires its buttons: Start emits
 * StartRequested with the fields as Request reads them at that moment, Leave emits LeaveRequested,
 * and Close only closes the dialog. SetRunning records whether a fight is on, and UpdateFields
 * turns the controls on or off from that flag and from which radio button is checked. Status shows
 * whatever text SetStatus is given.
 */
#include "shell/net_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brawlix {

TNetDialog::TNetDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NetDialog"));
  setWindowTitle(QStringLiteral("Network fight"));

  HostButton = new QRadioButton(QStringLiteral("Host a fight (you play fighter 1)"), this);
  HostButton->setObjectName(QStringLiteral("HostButton"));
  JoinButton = new QRadioButton(QStringLiteral("Join a fight (you play fighter 2)"), this);
  JoinButton->setObjectName(QStringLiteral("JoinButton"));
  // The group makes the two radio buttons exclusive; Host starts checked, so the dialog opens on
  // hosting.
  auto* group = new QButtonGroup(this);
  group->addButton(HostButton);
  group->addButton(JoinButton);
  HostButton->setChecked(true);

  Address = new QLineEdit(QStringLiteral("127.0.0.1"), this);
  Address->setObjectName(QStringLiteral("Address"));
  Port = new QSpinBox(this);
  Port->setObjectName(QStringLiteral("Port"));
  // This range fits uint16_t, so the cast in Request cannot overflow.
  Port->setRange(1, 65535);
  Port->setValue(net::kDefaultPort);

  Status = new QLabel(QStringLiteral("Not connected"), this);
  Status->setObjectName(QStringLiteral("Status"));
  Status->setWordWrap(true);
  Status->setMinimumWidth(300);

  StartButton = new QPushButton(QStringLiteral("Start"), this);
  StartButton->setObjectName(QStringLiteral("StartButton"));
  StartButton->setDefault(true);
  LeaveButton = new QPushButton(QStringLiteral("Leave"), this);
  LeaveButton->setObjectName(QStringLiteral("LeaveButton"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Address:"), Address);
  form->addRow(QStringLiteral("Port:"), Port);
  form->addRow(QStringLiteral("Status:"), Status);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(StartButton);
  buttons->addWidget(LeaveButton);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(HostButton);
  layout->addWidget(JoinButton);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // The dialog keeps the layout's size; the status line wraps at a width of at least 300.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // One connection covers both buttons: in the exclusive group, checking Join unchecks Host and
  // fires this toggle too.
  connect(HostButton, &QRadioButton::toggled, this, &TNetDialog::UpdateFields);
  connect(StartButton, &QPushButton::clicked, this, [this] { emit StartRequested(Request()); });
  connect(LeaveButton, &QPushButton::clicked, this, &TNetDialog::LeaveRequested);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  // Sets the first enabled states: not running and Host checked, so Address starts disabled.
  UpdateFields();
}

NetFightRequest TNetDialog::Request() const {
  NetFightRequest request;
  request.Host = HostButton->isChecked();
  // Surrounding spaces are dropped; InputDelay keeps the request's default.
  request.Address = Address->text().trimmed().toStdString();
  request.Port = static_cast<uint16_t>(Port->value());
  return request;
}

void TNetDialog::SetStatus(const QString& status) {
  Status->setText(status);
}

void TNetDialog::SetRunning(bool running) {
  running_ = running;
  UpdateFields();
}

void TNetDialog::UpdateFields() {
  // While running, every field and Start are off and only Leave is on; otherwise the reverse.
  HostButton->setEnabled(!running_);
  JoinButton->setEnabled(!running_);
  // The host listens on every address of its own; only the joiner names one.
  Address->setEnabled(!running_ && JoinButton->isChecked());
  Port->setEnabled(!running_);
  StartButton->setEnabled(!running_);
  LeaveButton->setEnabled(running_);
}

}  // namespace brawlix
