// The entry points the host calls, with C linkage. Start-up runs when the
// library is loaded; a failure there is kept and reported by the first export
// called, since nothing can be thrown out of loading itself.

#include "src/host/Library.h"
#include "src/report/ResultadoFinanceiroArquivo.h"
#include "src/report/ResultadoFinanceiroEntry.h"
#include "src/services/ServiceCatalog.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <dlfcn.h>

namespace {

// Only constant-initialised state here: the load-time constructor below may run
// before any file's dynamic initialisers (this file's come first in the
// library), which would reset what it set. For the same reason nothing that
// start-up reaches may rely on a namespace-scope object with a dynamic
// initialiser: such state lives in function-local statics.

// The failure of start-up, thrown by the first export; freed at unload.
std::exception_ptr* g_loadError = nullptr;

// Set by an exit handler. When the process ends with the library still
// loaded, exit handlers (ours and Qt's static objects alike) run before the
// unload code; by then there is nothing left to free safely, and the system
// takes the memory back. An explicit unload runs the unload code first.
bool g_processExiting = false;

void markProcessExiting() { g_processExiting = true; }

void rethrowLoadError() {
    if (g_loadError) std::rethrow_exception(*g_loadError);
}

// Qt's type registry lives in QtCore, which the host keeps loaded; the GUI
// modules this library brings in register their types there. Were they unloaded
// with the library, the registry would keep pointers into their freed code, and a
// second load would crash on them: once in, they stay for the life of the process.
void keepQtModulesLoaded() {
    for (const char* module : {"libQt6Gui.so.6", "libQt6Widgets.so.6", "libQt6PrintSupport.so.6", "libQt6DBus.so.6"})
        dlopen(module, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

__attribute__((constructor)) void onLoad() {
    std::atexit(markProcessExiting);
    keepQtModulesLoaded();
    try {
        // The service contracts are registered before anything else of the library runs.
        korva::services::ServiceCatalog::load();
        fin080::Library::startUp();
    } catch (...) {
        g_loadError = new std::exception_ptr(std::current_exception());
    }
}

__attribute__((destructor)) void onUnload() {
    if (g_processExiting) return;
    try {
        fin080::Library::shutDown();
    } catch (...) {
    }
    korva::services::ServiceCatalog::unload();
    delete g_loadError;
    g_loadError = nullptr;
}

// The message of a headless export, as UTF-8 cut to the caller's buffer.
void copiaMensagem(const QString& texto, char* mensagem, std::int32_t tamanho) {
    if (!mensagem || tamanho <= 0) return;
    const QByteArray utf8 = texto.toUtf8();
    const std::size_t n = std::min<std::size_t>(std::size_t(tamanho) - 1, std::size_t(utf8.size()));
    std::memcpy(mensagem, utf8.constData(), n);
    mensagem[n] = '\0';
}

// A headless export's frame: the library loaded and running, `run` giving the
// result and its message; a refusal is 2, any other failure 1, the message copied out.
template <typename Run>
std::int32_t headless(char* mensagem, std::int32_t tamanho, Run run) {
    QString texto;
    std::int32_t resultado = fin080::ResultadoFinanceiroArquivo::Erro;
    try {
        rethrowLoadError();
        fin080::Library::requireRunning();
        resultado = run(texto);
    } catch (const fin080::ResultadoFinanceiroArquivo::Recusa& e) {
        texto = e.message();
        resultado = fin080::ResultadoFinanceiroArquivo::Recusado;
    } catch (const std::exception& e) {
        texto = QString::fromUtf8(e.what());
    }
    copiaMensagem(texto, mensagem, tamanho);
    return resultado;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void DBSync(std::int32_t, void* hostHandle, std::int32_t) {
    rethrowLoadError();
    fin080::Library::DBSync(hostHandle);
}

__attribute__((visibility("default"))) void LibExit() {
    rethrowLoadError();
    fin080::Library::LibExit();
}

__attribute__((visibility("default"))) void Ex_F_RResultadoFinanceiro(std::int32_t, bool modal) {
    rethrowLoadError();
    fin080::Library::requireRunning();
    fin080::ResultadoFinanceiroEntry::Ex_F_RResultadoFinanceiro(modal);
}

// Headless: the report with the window's options (a JSON object) written to a
// PDF file or, for any other extension, its data as JSON. Returns 0 when
// written, 2 when the form refused the request, 1 on any other failure; the
// message (UTF-8, cut to the buffer) says why.
__attribute__((visibility("default"))) std::int32_t Ex_F_RResultadoFinanceiroArquivo(const char* opcoesJson, const char* arquivo,
                                                                                     char* mensagem, std::int32_t tamanho) {
    return headless(mensagem, tamanho, [&](QString& texto) -> std::int32_t {
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(opcoesJson ? opcoesJson : "{}"), &parse);
        if (!doc.isObject()) {
            texto = QStringLiteral("Opções inválidas: %1").arg(parse.errorString());
            return fin080::ResultadoFinanceiroArquivo::Recusado;
        }
        return fin080::ResultadoFinanceiroArquivo::executa(fin080::ResultadoFinanceiroArquivo::opcoes(doc.object()),
                                                           QString::fromUtf8(arquivo ? arquivo : ""), &texto);
    });
}

// Headless: a snapshot kept by an earlier run (report option "instantaneo")
// printed again as a PDF. Needs no DBSync: nothing is read from the database.
// Returns 0 when written, 2 when the snapshot is not one, 1 on any other failure.
__attribute__((visibility("default"))) std::int32_t Ex_F_RResultadoFinanceiroReimpressao(const char* instantaneo, const char* arquivo,
                                                                                        char* mensagem, std::int32_t tamanho) {
    return headless(mensagem, tamanho, [&](QString& texto) -> std::int32_t {
        return fin080::ResultadoFinanceiroArquivo::reimprime(QString::fromUtf8(instantaneo ? instantaneo : ""),
                                                             QString::fromUtf8(arquivo ? arquivo : ""), &texto);
    });
}

// Headless progress: `ouvinte` hears the rows printed (or written) and the pages
// made so far while Ex_F_RResultadoFinanceiroArquivo runs, on the calling thread;
// null stops it. `contexto` is handed back as it is.
__attribute__((visibility("default"))) void Ex_F_RResultadoFinanceiroProgresso(void (*ouvinte)(void*, std::int64_t, std::int32_t),
                                                                              void* contexto) {
    if (!ouvinte) {
        fin080::ResultadoFinanceiroArquivo::setProgresso({});
        return;
    }
    fin080::ResultadoFinanceiroArquivo::setProgresso(
        [ouvinte, contexto](qint64 linhas, int paginas) { ouvinte(contexto, std::int64_t(linhas), std::int32_t(paginas)); });
}

}  // extern "C"
