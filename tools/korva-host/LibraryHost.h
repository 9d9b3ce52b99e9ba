#pragma once

#include <QString>
#include <cstdint>

namespace korva::host {

// The plug-in library loaded as the host loads it: dlopen, the exports by
// name, LibExit and dlclose at the end.
class LibraryHost {
public:
    // The library beside this program's build, or KORVA_FIN080_LIBRARY.
    static QString defaultPath();

    explicit LibraryHost(const QString& path = defaultPath());
    ~LibraryHost();
    LibraryHost(const LibraryHost&) = delete;
    LibraryHost& operator=(const LibraryHost&) = delete;

    void DBSync(void* handle);
    void Ex_F_RResultadoFinanceiro(bool modal);
    // Returns 0 when written, 2 when refused, 1 on failure; message says why.
    int Ex_F_RResultadoFinanceiroArquivo(const QByteArray& optionsJson, const QString& output, QString* message);
    // Hears the rows and pages of the headless run while it goes on; null stops it.
    using Progress = void (*)(void* context, std::int64_t rows, std::int32_t pages);
    void Ex_F_RResultadoFinanceiroProgresso(Progress progress, void* context);

private:
    void* symbol(const char* name) const;
    void* library_ = nullptr;
    bool synchronised_ = false;
};

}  // namespace korva::host
