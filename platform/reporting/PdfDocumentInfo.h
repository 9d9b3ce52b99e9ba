#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace korva::reporting {

// What a PDF file says of itself in its document information dictionary (what
// pdfinfo and a reader's properties show). QPdfWriter writes only the title and
// the creator; the rest is added as an incremental update appended to the file,
// which replaces the writer's dictionary and leaves every byte before it as it was.
struct PdfDocumentInfo {
    QString title;
    QString subject;
    QString author;
    QString creator;
    QDateTime created;

    bool isEmpty() const { return title.isEmpty() && subject.isEmpty() && author.isEmpty() && creator.isEmpty(); }

    // The bytes to append to a PDF of `size` bytes that ends with `tail` (its
    // trailer, startxref and %%EOF: the last kilobyte is plenty). Throws
    // app::Exception when the tail is not the end of a PDF this way.
    QByteArray update(const QByteArray& tail, qint64 size) const;
};

}  // namespace korva::reporting
