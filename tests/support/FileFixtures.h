#pragma once

#include "core/Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

namespace tabrix::test {

using Rows = std::vector<std::vector<std::u16string>>;

/// The data cells of a table, row by row (data rows 1 .. RowCount-1, columns 1 .. ColCount-1).
inline Rows cellsOf(const Table &t) {
    Rows rows;
    for (Index r = 1; r < t.rowCount(); ++r) {
        auto &row = rows.emplace_back();
        for (Index c = 1; c < t.colCount(); ++c)
            row.emplace_back(t.cell(c, r));
    }
    return rows;
}

/// Fills a table with `rows`, widened to the longest row.
inline void fillTable(Table &t, const Rows &rows) {
    t = Table();
    for (const auto &row : rows) {
        std::vector<std::u16string_view> views(row.begin(), row.end());
        t.setRowFields(t.rowCount() - 1, views);
        t.appendRows(1);
    }
    if (!rows.empty())
        t.setRowCount(t.rowCount() - 1);
}

/// A temporary folder with helpers to write and read whole files as bytes.
class TempFiles {
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, std::string_view bytes) const {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes.data(), qint64(bytes.size()));
        return f.fileName();
    }

    static std::string read(const QString &file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        const QByteArray b = f.readAll();
        return std::string(b.constData(), std::size_t(b.size()));
    }

    QStringList entries() const {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
};

/// UTF-16 text as bytes in the given order.
inline std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string out;
    for (const char16_t u : text) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

}  // namespace tabrix::test
