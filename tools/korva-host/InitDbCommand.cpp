#include "tools/korva-host/InitDbCommand.h"

#include "hostdb/DemoData.h"
#include "hostdb/InitDb.h"
#include "hostdb/Passwords.h"
#include "platform/app/Exception.h"

#include <optional>

namespace korva::host {

namespace {

// An option's value from "--name value" or "--name=value"; advances i.
std::optional<QString> optionValue(const QStringList& args, int& i, const QString& name) {
    const QString& a = args[i];
    if (a == name) {
        if (i + 1 >= args.size()) throw app::Exception(QStringLiteral("%1 needs a value").arg(name));
        return args[++i];
    }
    if (a.startsWith(name + QLatin1Char('='))) return a.mid(name.size() + 1);
    return std::nullopt;
}

// The password in the variable, or a new random one (generated = true).
QString passwordFrom(const char* variable, bool& generated) {
    const QString value = qEnvironmentVariable(variable);
    generated = value.isEmpty();
    return generated ? hostdb::Passwords::generate() : value;
}

}  // namespace

QString InitDbCommand::summary() const {
    return QStringLiteral(
        "create the host database FILE (an existing file is refused); --demo adds demonstration data,\n"
        "    --scale N multiplies its volume, --seed S varies it. The file is readable by its owner only\n"
        "    (mode 600), or by GROUP as well with --group GROUP (mode 640). Passwords come from\n"
        "    KORVA_ROLE_PASSWORD and KORVA_USER_PASSWORD; unset ones are generated and printed once on\n"
        "    standard error.");
}

int InitDbCommand::run(const QStringList& args, QTextStream&, QTextStream& err) {
    try {
        QString file;
        hostdb::InitDb::Options options;
        for (int i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (a == QLatin1String("--demo")) {
                options.demo = true;
            } else if (auto v = optionValue(args, i, QStringLiteral("--scale"))) {
                bool ok = false;
                options.scale = v->toInt(&ok);
                if (!ok || options.scale < 1 || options.scale > 100000)
                    throw app::Exception(QStringLiteral("--scale needs a whole number from 1 to 100000, not '%1'").arg(*v));
            } else if (auto v = optionValue(args, i, QStringLiteral("--group"))) {
                options.group = *v;
            } else if (auto v = optionValue(args, i, QStringLiteral("--seed"))) {
                bool ok = false;
                options.seed = v->toULongLong(&ok);
                if (!ok) throw app::Exception(QStringLiteral("--seed needs a whole number, not '%1'").arg(*v));
            } else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
                throw app::Exception(QStringLiteral("unknown option '%1'").arg(a));
            } else if (file.isEmpty()) {
                file = a;
            } else {
                throw app::Exception(QStringLiteral("unexpected argument '%1'").arg(a));
            }
        }
        if (file.isEmpty()) throw app::Exception(QStringLiteral("no database file given"));

        bool roleGenerated = false, userGenerated = false;
        options.rolePassword = passwordFrom("KORVA_ROLE_PASSWORD", roleGenerated);
        if (options.demo) options.userPassword = passwordFrom("KORVA_USER_PASSWORD", userGenerated);

        hostdb::InitDb::create(file, options);

        // Shown once, here only: the file keeps nothing but salted hashes.
        if (roleGenerated)
            err << QStringLiteral("korva-host: generated password of role %1: %2\n")
                       .arg(QLatin1String(hostdb::InitDb::kRole), options.rolePassword);
        if (userGenerated)
            err << QStringLiteral("korva-host: generated password of the demo users (%1): %2\n")
                       .arg(hostdb::DemoData::users().join(QStringLiteral(", ")), options.userPassword);
        err.flush();
        return 0;
    } catch (const std::exception& e) {
        err << QStringLiteral("korva-host init-db: %1\n").arg(app::messageOf(e));
        err.flush();
        return 1;
    }
}

}  // namespace korva::host
