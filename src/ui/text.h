// Texts are 8-bit inside the program; they become Qt strings on a control.
#pragma once
#include <QString>
#include <string>

namespace orvanel {

inline QString ToQString(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace orvanel
