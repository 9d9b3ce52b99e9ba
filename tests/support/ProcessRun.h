#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace korva::test {

struct ProcessOutcome {
    int status = -1;  // -1: it crashed, was killed or did not end in time
    QString out, err;
};

// Runs `program` to its end with this process's environment changed by
// `environment`: "NAME=value" sets a variable, "NAME" removes it.
inline ProcessOutcome runProcess(const QString& program, const QStringList& args, const QStringList& environment = {},
                                 int timeoutMs = 300000) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : environment) {
        if (e.contains(u'=')) env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
        else env.remove(e);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace korva::test
