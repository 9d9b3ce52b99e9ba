#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <utility>
#include <vector>

namespace korva::test {

// Widths are stored in whole pixels of the default font (7 px a character, 5 px of
// padding); read back in characters they are within a pixel of what was set.
constexpr double kWidthTolerance = 1.0 / 7;
inline double widthInCharacters(double stored) { return (stored * 7 - 5) / 7; }

// A workbook as a real reader (openpyxl) sees it.
struct XlsxCell {
    QString type;   // "n" number, "s" text, "d" date (value: Excel serial), "b" Boolean
    QVariant value;
    bool integer = false;  // a number written without a fraction
    QString format;        // the number format ("General", "dd/mm/yyyy", ...)
    bool bold = false;
};

struct XlsxSheet {
    QString name;
    QMap<std::pair<int, int>, XlsxCell> cells;  // (row, column), 0-based; empty cells absent
    QMap<int, double> widths;                    // columns with a width of their own, in characters
    int rows() const {
        int n = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it) n = std::max(n, it.key().first + 1);
        return n;
    }
    const XlsxCell* at(int row, int column) const {
        auto it = cells.find({row, column});
        return it == cells.end() ? nullptr : &*it;
    }
};

inline std::vector<XlsxSheet> readXlsx(const QString& path) {
    QString lastError;
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(python, {QStringLiteral(KORVA_XLSX_READER), path});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) continue;
        if (p.exitCode() == 3) {  // this interpreter has no openpyxl; try the next
            lastError = QString::fromUtf8(p.readAllStandardError());
            continue;
        }
        if (p.exitCode() != 0) throw std::runtime_error(("cannot read " + path + ": " + QString::fromUtf8(p.readAllStandardError())).toStdString());
        std::vector<XlsxSheet> sheets;
        const QJsonArray list = QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("sheets").toArray();
        for (const QJsonValue& s : list) {
            XlsxSheet sheet;
            sheet.name = s["name"].toString();
            for (const QJsonValue& c : s["cells"].toArray()) {
                XlsxCell cell{c["type"].toString(), c["value"].toVariant(), c["integer"].toBool(), c["format"].toString(), c["bold"].toBool()};
                sheet.cells.insert({c["row"].toInt(), c["col"].toInt()}, cell);
            }
            const QJsonObject widths = s["widths"].toObject();
            for (auto it = widths.begin(); it != widths.end(); ++it) sheet.widths.insert(it.key().toInt(), widthInCharacters(it.value().toDouble()));
            sheets.push_back(std::move(sheet));
        }
        return sheets;
    }
    throw std::runtime_error(("no Python with openpyxl to read " + path + ": " + lastError).toStdString());
}

}  // namespace korva::test
