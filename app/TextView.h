#pragma once

#include <QString>

#include <string_view>

namespace tabrix {

// The table keeps texts as UTF-16 views; Qt works on QString. Both are UTF-16, so these
// conversions reinterpret the code units (the first copies them, the second copies nothing).

inline QString ToQString(std::u16string_view v) {
    return QString(reinterpret_cast<const QChar *>(v.data()), qsizetype(v.size()));
}

/// A view of `s`, valid while `s` lives unchanged.
inline std::u16string_view ToView(const QString &s) {
    return {reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())};
}

}  // namespace tabrix
