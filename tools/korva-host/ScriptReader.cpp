#include "tools/korva-host/ScriptReader.h"

#include <QRegularExpression>
#include <QStringList>

namespace korva::host {
namespace {

// Scanner state carried from line to line.
struct Scan {
    bool inString = false;      // '...'
    bool inIdentifier = false;  // "..."
    bool inComment = false;     // /* ... */
};

// Scans one line; returns the index of the last character that is code (not
// blank, not comment), or -1. Blanks inside literals count as code.
int scanLine(const QString& line, Scan& s, QString& code) {
    int last = -1;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        if (s.inComment) {
            if (c == u'*' && next == u'/') {
                s.inComment = false;
                ++i;
            }
            continue;
        }
        if (s.inString) {
            if (c == u'\'') s.inString = false;  // '' reopens at once
            code += c;
            last = i;
            continue;
        }
        if (s.inIdentifier) {
            if (c == u'"') s.inIdentifier = false;
            code += c;
            last = i;
            continue;
        }
        if (c == u'-' && next == u'-') break;
        if (c == u'/' && next == u'*') {
            s.inComment = true;
            ++i;
            code += u' ';
            continue;
        }
        if (c == u'\'') s.inString = true;
        if (c == u'"') s.inIdentifier = true;
        code += c;
        if (!c.isSpace()) last = i;
    }
    code += u'\n';
    return last;
}

bool isBlock(const QString& code) {
    static const QRegularExpression start(QStringLiteral("^\\s*(BEGIN|DECLARE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return start.match(code).hasMatch();
}

bool endsBlock(const QString& code) {
    static const QRegularExpression end(QStringLiteral("\\bEND\\s*;\\s*$"), QRegularExpression::CaseInsensitiveOption);
    return end.match(code).hasMatch();
}

}  // namespace

std::vector<ScriptStatement> ScriptReader::split(const QString& script) {
    std::vector<ScriptStatement> out;
    const QStringList lines = script.split(QLatin1Char('\n'));
    Scan scan;
    QStringList current;  // raw lines of the statement being read
    QString code;         // the same without comments, to find its shape
    int startLine = 0;

    // terminator: position of the ";" that ends the statement in its last line
    // (dropped with whatever follows it), or -1 to keep the text whole.
    auto finish = [&](int terminator) {
        if (terminator >= 0) code.remove(code.lastIndexOf(QLatin1Char(';')), 1);
        if (code.trimmed().isEmpty()) {
            current.clear();
            code.clear();
            return;
        }
        if (terminator >= 0) current.last().truncate(terminator);
        out.push_back({current.join(QLatin1Char('\n')).trimmed(), startLine});
        current.clear();
        code.clear();
    };

    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const bool literalOpen = scan.inString || scan.inIdentifier || scan.inComment;
        if (!literalOpen && line.trimmed() == QLatin1String("/")) {
            finish(-1);
            continue;
        }
        if (code.trimmed().isEmpty()) startLine = n + 1;
        current << line;
        QString lineCode;
        const int last = scanLine(line, scan, lineCode);
        code += lineCode;
        if (last < 0 || scan.inString || scan.inIdentifier || scan.inComment || line[last] != u';') continue;
        // A line ending in ";" ends the statement; inside a block only END; does.
        if (!isBlock(code)) finish(last);
        else if (endsBlock(code)) finish(-1);
    }
    finish(-1);
    return out;
}

}  // namespace korva::host
