#include "src/host/Library.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/data/Database.h"
#include "platform/data/DatabaseHandle.h"
#include "platform/data/Field.h"
#include "platform/data/TempQuery.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "src/host/Globals.h"
#include "src/errors/TF_Erro.h"
#include "src/host/TDataModule_Library.h"
#include "src/lookup/TF_PesquisaGlobal.h"
#include "src/lookup/TF_PesquisaGlobal2.h"
#include "src/lookup/TF_PesquisaGlobal5.h"
#include "src/lookup/TF_PesquisaGlobal5Report.h"

#include <QStringList>

namespace fin080 {

using korva::app::Application;

namespace {

template <class T>
T* create(T*& global) {
    global = new T();
    Application::own(global);
    return global;
}

// Frees a global instance, clearing its reference first.
template <class T>
void release(T*& global) {
    T* object = global;
    global = nullptr;
    delete object;
}

}  // namespace

void Library::startUp() {
    Application::ensureQtApplication();
    create(F_PesquisaGlobal);
    create(F_PesquisaGlobal2);
    create(F_PesquisaGlobal5);
    create(F_PesquisaGlobal5Report);
    create(F_Erro);
    create(DataModule_Library);
    korva::app::FormatSettings::library().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    // Fields show dates and numbers with the library's settings.
    korva::data::Field::setDateFormatter([](double d) { return korva::app::FormatSettings::library().dateTimeToStr(d); });
    korva::data::Field::setNumberFormatter([](double v) { return korva::app::FormatSettings::library().floatToStr(v); });
}

QString Library::ParametrosSessaoBDE() {
    korva::data::TempQuery q(QStringLiteral("data_base"));
    q->setSqlText(QStringLiteral("select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    q->open();
    QStringList lines;
    for (; !q->eof(); q->next()) {
        QString name = q->fieldByName("name").asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines << name + u'=' + q->fieldByName("c_value").asString();
    }
    QString text;
    for (const QString& line : lines) text += line + u'\n';
    q->close();
    q->setSqlText(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    q->execSql();
    return text;
}

void Library::requireRunning() {
    if (!DataModule_Library)
        throw korva::app::Exception(
            QStringLiteral("A biblioteca já foi finalizada (LibExit); ela precisa ser carregada de novo antes de ser usada."));
}

void Library::DBSync(void* hostHandle) {
    requireRunning();
    Application::ensureQtApplication();
    Application::setOnException([](QObject* sender, const std::exception& e) {
        if (F_Erro) F_Erro->Translate(sender, e);
        else Application::showException(e);
    });
    korva::data::Database& db = *DataModule_Library->Database1;
    db.closeDataSets();
    db.close();
    const korva::data::DatabaseHandle handle = korva::data::DatabaseHandle::from(hostHandle);
    db.attachHandle(handle);
    const QString params = ParametrosSessaoBDE();
    db.detachHandle();
    db.setParams(params.split(u'\n', Qt::SkipEmptyParts));
    db.attachHandle(handle);
    const int language = db.paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt();  // 0 when not an integer
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language > 0 ? language : 1);
}

void Library::LibExit() {
    Application::setOnException({});  // the handler's dialog is about to be freed
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    release(F_Erro);
    release(DataModule_Library);
}

void Library::shutDown() {
    LibExit();
    Application::freeOwned();
    Application::destroyQtApplication();
}

}  // namespace fin080
