#pragma once
// The program's texts are UTF-8; Qt's are QString.
#include <QString>

#include <string>
#include <string_view>

namespace vorl {

inline QString U(const char* s) { return QString::fromUtf8(s); }
inline QString U(const std::string& s) { return QString::fromStdString(s); }
inline QString U(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace vorl
