#pragma once

#include "platform/reporting/TextElement.h"

namespace korva::reporting {

// Fixed text; the print-time logic may change the caption.
class Label : public TextElement {
public:
    Label(QString name, QString caption, const Place& place, const QFont& font = reportFont(10))
        : TextElement(std::move(name), place, font), caption_(std::move(caption)) {}

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    QString text(const LayoutContext&) const override { return caption_; }

private:
    QString caption_;
};

}  // namespace korva::reporting
