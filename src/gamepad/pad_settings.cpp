#include "gamepad/pad_settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <cstdio>
#include <filesystem>

#include "options/options_file.h"

namespace brawlix {

namespace {

constexpr int kVersion = 1;
constexpr std::array<const char*, kPadActions> kActionKeys = {
    "MoveLeft",    "MoveRight", "Crouch",   "Jump",       "PunchLeft",
    "PunchLeftUp", "Block",     "CickLeft", "CickLeftUp", "Pause"};

QString Group(int player) {
  return QStringLiteral("Player%1").arg(player);
}

QString ToText(PadInputs inputs) {
  QStringList names;
  for (int i = 0; i < kPadInputs; ++i) {
    if ((inputs & Bit(static_cast<PadInput>(i))) == 0) continue;
    const std::string_view name = PadInputName(static_cast<PadInput>(i));
    names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  return names.join(u' ');
}

bool FromText(const QString& text, PadInputs& inputs) {
  inputs = 0;
  for (const QString& name : text.split(u' ', Qt::SkipEmptyParts)) {
    PadInput input{};
    if (!PadInputFromName(name.toStdString(), input)) return false;
    inputs |= Bit(input);
  }
  return true;
}

}  // namespace

std::string GamepadFileBeside(const std::string& optionsPath) {
  return (std::filesystem::path(optionsPath).parent_path() / kGamepadFileName).string();
}

bool ReadPadBindings(const std::string& path, PadBindingSet& bindings, std::string& error,
                     bool* missing) {
  const QString file = QString::fromStdString(path);
  const QFileInfo info(file);
  if (missing != nullptr) *missing = !info.exists() && !info.isSymLink();
  if (!info.exists()) {
    error = path + ": there is no such file";
    return false;
  }
  if (!info.isFile() || !info.isReadable()) {
    error = path + ": cannot be read";
    return false;
  }
  QSettings settings(file, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) {
    error = path + ": not a readable settings text";
    return false;
  }
  const QVariant version = settings.value(QStringLiteral("Version"));
  if (version.toString() != QString::number(kVersion)) {
    error = path + ": version is not " + std::to_string(kVersion);
    return false;
  }
  PadBindingSet read{};
  for (int player = 1; player <= 2; ++player) {
    settings.beginGroup(Group(player));
    for (int action = 0; action < kPadActions; ++action) {
      const QString key = QString::fromLatin1(kActionKeys[static_cast<size_t>(action)]);
      const QVariant value = settings.value(key);
      const std::string where =
          "player " + std::to_string(player) + " " + kActionKeys[static_cast<size_t>(action)];
      // A list means the value held a comma: not something this program wrote.
      if (!value.isValid() || value.typeId() != QMetaType::QString) {
        error = path + ": " + where + " is missing or not a list of inputs";
        return false;
      }
      if (!FromText(value.toString(),
                    read[static_cast<size_t>(player - 1)].Inputs[static_cast<size_t>(action)])) {
        error = path + ": " + where + " names an unknown input";
        return false;
      }
    }
    settings.endGroup();
  }
  bindings = read;
  return true;
}

bool WritePadBindings(const std::string& path, const PadBindingSet& bindings, std::string& error) {
  const QString file = QString::fromStdString(path);
  const QFileInfo info(file);
  if (info.exists() && !info.isWritable()) {
    error = path + ": the file is read-only";
    return false;
  }
  QSettings settings(file, QSettings::IniFormat);
  settings.clear();
  settings.setValue(QStringLiteral("Version"), kVersion);
  for (int player = 1; player <= 2; ++player) {
    settings.beginGroup(Group(player));
    for (int action = 0; action < kPadActions; ++action) {
      settings.setValue(
          QString::fromLatin1(kActionKeys[static_cast<size_t>(action)]),
          ToText(bindings[static_cast<size_t>(player - 1)].Inputs[static_cast<size_t>(action)]));
    }
    settings.endGroup();
  }
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

PadFileLoad LoadPadBindings(const std::string& path, PadBindingSet& bindings) {
  std::string error;
  bool missing = false;
  if (ReadPadBindings(path, bindings, error, &missing)) return PadFileLoad::FromFile;
  bindings = {DefaultPadBindings(), DefaultPadBindings()};
  PadFileLoad result = PadFileLoad::FirstStart;
  if (!missing) {
    const std::string kept = path + kDamagedSuffix;
    if (std::rename(path.c_str(), kept.c_str()) != 0) return PadFileLoad::Refused;
    result = PadFileLoad::Replaced;
  }
  if (!WritePadBindings(path, bindings, error)) {
    std::fprintf(stderr, "Brawlix: cannot save the pad buttons: %s\n", error.c_str());
  }
  return result;
}

}  // namespace brawlix
