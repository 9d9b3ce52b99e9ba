#include "tools/korva-host/LibraryHost.h"

#include "platform/app/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <dlfcn.h>

namespace korva::host {

namespace {
using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using LibExitFn = void (*)();
using ShowFn = void (*)(std::int32_t, bool);
using FileFn = std::int32_t (*)(const char*, const char*, char*, std::int32_t);
using ProgressFn = void (*)(LibraryHost::Progress, void*);
// An exception thrown by the library is an object of the library's code (its
// type, its message): the host may unload the library before the exception is
// caught, so it crosses the boundary as one of the host's own.
template <class F>
void call(F&& entry) {
    try {
        entry();
    } catch (const std::exception& e) {
        throw app::Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        throw app::Exception(QStringLiteral("the library failed with an unknown error"));
    }
}

}  // namespace

QString LibraryHost::defaultPath() {
    if (qEnvironmentVariableIsSet("KORVA_FIN080_LIBRARY")) return qEnvironmentVariable("KORVA_FIN080_LIBRARY");
    return QStringLiteral(FIN080_LIBRARY_PATH);
}

LibraryHost::LibraryHost(const QString& path) {
    library_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) throw app::Exception(QStringLiteral("cannot load the library %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
}

LibraryHost::~LibraryHost() {
    if (synchronised_) {
        try {
            reinterpret_cast<LibExitFn>(symbol("LibExit"))();
        } catch (...) {
        }
    }
    dlclose(library_);
}

void* LibraryHost::symbol(const char* name) const {
    void* s = dlsym(library_, name);
    if (!s) throw app::Exception(QStringLiteral("the library does not export %1").arg(QLatin1String(name)));
    return s;
}

void LibraryHost::DBSync(void* handle) {
    const auto dbSync = reinterpret_cast<DBSyncFn>(symbol("DBSync"));
    call([&] { dbSync(0, handle, 0); });
    synchronised_ = true;
}

void LibraryHost::Ex_F_RResultadoFinanceiro(bool modal) {
    const auto show = reinterpret_cast<ShowFn>(symbol("Ex_F_RResultadoFinanceiro"));
    call([&] { show(0, modal); });
}

int LibraryHost::Ex_F_RResultadoFinanceiroArquivo(const QByteArray& optionsJson, const QString& output, QString* message) {
    char buffer[4096] = {};
    const int status = reinterpret_cast<FileFn>(symbol("Ex_F_RResultadoFinanceiroArquivo"))(
        optionsJson.constData(), output.toUtf8().constData(), buffer, int(sizeof buffer));
    *message = QString::fromUtf8(buffer);
    return status;
}

void LibraryHost::Ex_F_RResultadoFinanceiroProgresso(Progress progress, void* context) {
    reinterpret_cast<ProgressFn>(symbol("Ex_F_RResultadoFinanceiroProgresso"))(progress, context);
}

}  // namespace korva::host
