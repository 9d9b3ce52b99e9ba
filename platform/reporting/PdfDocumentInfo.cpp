#include "platform/reporting/PdfDocumentInfo.h"

#include "platform/app/Exception.h"

#include <QRegularExpression>

#include <cstdlib>

namespace korva::reporting {
namespace {

// A text string: UTF-16BE with its byte order mark, in hex (any character, no escaping).
QByteArray textString(const QString& text) {
    QByteArray hex = "<FEFF";
    for (QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// D:YYYYMMDDHHmmSS+HH'mm'
QByteArray dateString(const QDateTime& when) {
    const int offset = when.offsetFromUtc() / 60;
    const QByteArray sign = offset < 0 ? "-" : "+";
    return "(D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + sign +
           QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + '\'' +
           QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + "')";
}

qint64 lastNumber(const QByteArray& tail, const char* pattern) {
    const QRegularExpression re(QString::fromLatin1(pattern));
    QRegularExpressionMatch last;
    for (auto it = re.globalMatch(QString::fromLatin1(tail)); it.hasNext();) last = it.next();
    if (!last.hasMatch()) return -1;
    return last.captured(1).toLongLong();
}

}  // namespace

QByteArray PdfDocumentInfo::update(const QByteArray& tail, qint64 size) const {
    const qint64 info = lastNumber(tail, R"(/Info\s+(\d+)\s+0\s+R)");
    const qint64 root = lastNumber(tail, R"(/Root\s+(\d+)\s+0\s+R)");
    const qint64 count = lastNumber(tail, R"(/Size\s+(\d+))");
    const qint64 previous = lastNumber(tail, R"(startxref\s+(\d+)\s+%%EOF\s*$)");
    if (info <= 0 || root <= 0 || count <= info || previous < 0 || previous >= size)
        throw app::Exception(QStringLiteral("The PDF file does not end with a trailer that can be updated"));

    // The new dictionary takes the old one's object number.
    QByteArray dictionary = QByteArray::number(info) + " 0 obj\n<<\n";
    auto add = [&dictionary](const char* key, const QString& value) {
        if (!value.isEmpty()) dictionary += '/' + QByteArray(key) + ' ' + textString(value) + '\n';
    };
    add("Title", title);
    add("Subject", subject);
    add("Author", author);
    add("Creator", creator);
    add("Producer", QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    if (created.isValid()) dictionary += "/CreationDate " + dateString(created) + '\n';
    dictionary += ">>\nendobj\n";

    // A writer may or may not end with a line break; the update starts on a line of its own.
    QByteArray out = tail.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 object = size + out.size();
    out += dictionary;
    const qint64 xref = size + out.size();
    out += "xref\n" + QByteArray::number(info) + " 1\n" + QByteArray::number(object).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(count) + "\n/Info " + QByteArray::number(info) + " 0 R\n/Root " +
           QByteArray::number(root) + " 0 R\n/Prev " + QByteArray::number(previous) + "\n>>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return out;
}

}  // namespace korva::reporting
