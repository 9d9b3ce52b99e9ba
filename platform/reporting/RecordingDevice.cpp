#include "platform/reporting/RecordingDevice.h"

#include "platform/app/Exception.h"
#include "platform/reporting/TextMetrics.h"

namespace korva::reporting {
namespace {

QString elementOf(const DrawCommand& c) {
    return std::visit([](const auto& command) { return command.element; }, c);
}

QString rect(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.left(), 0, 'f', 2).arg(r.top(), 0, 'f', 2).arg(r.width(), 0, 'f', 2).arg(r.height(), 0, 'f', 2);
}

QString describe(const DrawCommand& command) {
    struct {
        QString operator()(const TextCommand& c) const {
            const char* align = c.alignment & Qt::AlignRight ? "right" : c.alignment & Qt::AlignHCenter ? "centre" : "left";
            return QStringLiteral("text %1 %2 '%3'").arg(rect(c.box), QLatin1String(align), c.text);
        }
        QString operator()(const LineCommand& c) const {
            return QStringLiteral("line %1,%2-%3,%4 %5pt")
                .arg(c.line.x1(), 0, 'f', 2).arg(c.line.y1(), 0, 'f', 2).arg(c.line.x2(), 0, 'f', 2).arg(c.line.y2(), 0, 'f', 2)
                .arg(c.widthPt);
        }
        QString operator()(const BoxCommand& c) const {
            return QStringLiteral("box %1 frame %2pt fill %3").arg(rect(c.rect)).arg(c.frameWidthPt).arg(c.fill.isValid() ? c.fill.name() : QStringLiteral("none"));
        }
        QString operator()(const PictureCommand& c) const { return QStringLiteral("picture %1").arg(rect(c.rect)); }
        QString operator()(const CheckMarkCommand& c) const {
            return QStringLiteral("check %1 %2").arg(rect(c.rect), c.checked ? QStringLiteral("ticked") : QStringLiteral("empty"));
        }
    } d;
    return std::visit(d, command);
}

}  // namespace

void RecordingDevice::endJob(const Report&, const std::shared_ptr<const PageList>& pages) {
    pages_ = pages;
    ++jobs_;
}

void RecordingDevice::abortJob(const Report&, const std::shared_ptr<const PageList>& partial) { pages_ = partial; }

const PageList& RecordingDevice::pages() const {
    static const PageList none;
    return pages_ ? *pages_ : none;
}

std::vector<RecordingDevice::Item> RecordingDevice::items() const {
    std::vector<Item> out;
    for (const Page& page : pages())
        for (const DrawCommand& c : page.commands()) out.push_back({page.number(), c});
    return out;
}

std::vector<RecordingDevice::Item> RecordingDevice::texts(int page) const {
    std::vector<Item> out;
    for (const Page& p : pages()) {
        if (page && p.number() != page) continue;
        for (const DrawCommand& c : p.commands())
            if (std::holds_alternative<TextCommand>(c)) out.push_back({p.number(), c});
    }
    return out;
}

std::vector<RecordingDevice::Item> RecordingDevice::byElement(const QString& element) const {
    std::vector<Item> out;
    for (const Item& item : items())
        if (elementOf(item.command).compare(element, Qt::CaseInsensitive) == 0) out.push_back(item);
    return out;
}

RecordingDevice::Item RecordingDevice::text(const QString& text, int page) const {
    for (const Item& item : texts(page))
        if (std::get<TextCommand>(item.command).text == text) return item;
    throw app::Exception(QStringLiteral("Nothing printed the text '%1'").arg(text));
}

double RecordingDevice::textLeft(const TextCommand& t) {
    const double w = TextMetrics::width(t.font, t.text);
    if (t.alignment & Qt::AlignRight) return t.box.right() - w;
    if (t.alignment & Qt::AlignHCenter) return t.box.center().x() - w / 2;
    return t.box.left();
}

double RecordingDevice::textRight(const TextCommand& t) { return textLeft(t) + TextMetrics::width(t.font, t.text); }

QString RecordingDevice::dump() const {
    QString out;
    for (const Item& item : items()) {
        out += QStringLiteral("p%1 %2").arg(item.page).arg(describe(item.command));
        const QString element = elementOf(item.command);
        if (!element.isEmpty()) out += QStringLiteral(" [%1]").arg(element);
        out += u'\n';
    }
    return out;
}

}  // namespace korva::reporting
